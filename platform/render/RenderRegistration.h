// Registers the rendering components and assets with the type registry, so scene documents and
// object templates can place cameras, lights and mesh renderers and name materials.
#pragma once

namespace crisp::platform {

void RegisterRenderTypes();

}  // namespace crisp::platform
