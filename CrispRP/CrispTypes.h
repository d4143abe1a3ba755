// Registers the pipeline's asset, settings and components with the type registry and its shaders
// with the shader library, so documents can select the pipeline and place its components.
#pragma once

namespace crisp {

void RegisterCrispRPTypes();

}  // namespace crisp
