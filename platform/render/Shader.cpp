#include "platform/render/Shader.h"

#include <unordered_map>

namespace crisp::platform {
namespace {

struct Library {
  std::unordered_map<std::string, Shader*> byName;
  std::vector<std::unique_ptr<Shader>> owned;
};

std::unique_ptr<Shader> MakeErrorShader() {
  ShaderPass pass;
  pass.name = "Error";
  pass.tags = {{"LightMode", "Always"}};
  pass.vertexSource = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 crisp_ObjectToWorld;
uniform mat4 crisp_MatrixVP;
void main() { gl_Position = crisp_MatrixVP * (crisp_ObjectToWorld * vec4(aPosition, 1.0)); }
)";
  pass.fragmentSource = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";
  return std::make_unique<Shader>("Hidden/InternalErrorShader", std::vector<ShaderPass>{std::move(pass)});
}

Library& Shaders() {
  static Library lib = [] {
    Library l;
    auto error = MakeErrorShader();
    l.byName.emplace(error->name(), error.get());
    l.owned.push_back(std::move(error));
    return l;
  }();
  return lib;
}

}  // namespace

std::string_view ShaderPass::Tag(std::string_view key) const {
  for (const auto& [k, v] : tags)
    if (k == key) return v;
  return {};
}

int Shader::FindPassByLightMode(std::string_view lightMode) const {
  for (int i = 0; i < passCount(); ++i)
    if (passes_[size_t(i)].lightMode() == lightMode) return i;
  return -1;
}

Shader* Shader::Find(std::string_view name) { return ShaderLibrary::Find(name); }

Shader* ShaderLibrary::Add(std::unique_ptr<Shader> shader) {
  Library& lib = Shaders();
  Shader* raw = shader.get();
  lib.byName[raw->name()] = raw;
  lib.owned.push_back(std::move(shader));
  return raw;
}

Shader* ShaderLibrary::Find(std::string_view name) {
  Library& lib = Shaders();
  auto it = lib.byName.find(std::string(name));
  return it == lib.byName.end() ? nullptr : it->second;
}

}  // namespace crisp::platform
