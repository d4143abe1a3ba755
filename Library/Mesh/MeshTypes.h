// Registers the mesh and skeleton components with the type registry, for object templates.
#pragma once

namespace crisp {

void RegisterMeshTypes();

}  // namespace crisp
