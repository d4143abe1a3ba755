// The makers of the pipeline's shaders (CrispShaders registers them).
#pragma once

#include <memory>

#include "platform/render/Shader.h"
#include "platform/render/ShaderIds.h"

namespace crisp::shaders {

std::unique_ptr<platform::Shader> Copy();
std::unique_ptr<platform::Shader> Mosaic();
std::unique_ptr<platform::Shader> Grey();
std::unique_ptr<platform::Shader> Flip();
std::unique_ptr<platform::Shader> Lit(bool transparent);
std::unique_ptr<platform::Shader> Unlit();
std::unique_ptr<platform::Shader> Legacy();

}  // namespace crisp::shaders
