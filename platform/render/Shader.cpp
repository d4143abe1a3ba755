/*
 * Builds shader objects and keeps the process-wide table that finds them by name. The table is
 * created on first use with two built-in shaders already in it, so a lookup made before any
 * registration can still find those. Registration and lookup both go through that one table: a
 * list owns the shaders, while a map points at the latest one of each name. Constructing a shader
 * also interns its passes' light modes, so that drawing can compare ints instead of strings.
 */
#include "platform/render/Shader.h"

#include <unordered_map>

#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

// Nothing is removed from `owned`, so the raw pointers in `byName` and those handed to callers
// stay valid when a name is registered again.
struct Library {
  std::unordered_map<std::string, Shader*> byName;
  std::vector<std::unique_ptr<Shader>> owned;
};

std::unique_ptr<Shader> MakeErrorShader() {
  ShaderPass pass;
  pass.name = "Error";
  pass.tags = {{"LightMode", "Always"}};
  pass.vertexSource = R"(
in vec3 a_position;
uniform mat4 crisp_ObjectToWorld;
uniform mat4 crisp_MatrixVP;
void main() { gl_Position = crisp_MatrixVP * (crisp_ObjectToWorld * vec4(a_position, 1.0)); }
)";
  pass.fragmentSource = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";
  return std::make_unique<Shader>("Hidden/InternalErrorShader", std::vector<ShaderPass>{std::move(pass)});
}

// The sky drawn behind everything when a camera clears to the skybox and no skybox material is
// set: a gradient from the ground colour through the horizon to the sky colour.
std::unique_ptr<Shader> MakeSkyboxShader() {
  ShaderPass pass;
  pass.name = "Sky";
  pass.tags = {{"LightMode", "Always"}};
  pass.cull = CullMode::Off;
  // The sky sits at depth 1.0, which the default LessEqual test still passes where the depth
  // buffer holds 1.0. It leaves no depth behind.
  pass.zWrite = false;
  pass.vertexSource = R"(
in vec3 a_position;
out vec2 vClip;
void main() {
  vClip = a_position.xy;
  gl_Position = vec4(a_position.xy, 1.0, 1.0);  // on the far plane
}
)";
  // Unprojects the clip position to a view-space ray, then turns it to world space. The transpose
  // stands in for the inverse of the view rotation, which holds as long as that matrix has no
  // scale. A level ray (dir.y = 0) gives the horizon colour from either branch, so there is no
  // seam.
  pass.fragmentSource = R"(
in vec2 vClip;
out vec4 fragColor;
uniform mat4 crisp_MatrixV;
uniform mat4 crisp_MatrixP;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
void main() {
  vec4 viewRay = inverse(crisp_MatrixP) * vec4(vClip, 1.0, 1.0);
  vec3 dir = normalize(transpose(mat3(crisp_MatrixV)) * (viewRay.xyz / viewRay.w));
  vec3 zenith = _AmbientSky.rgb * 1.6;
  vec3 horizon = mix(_AmbientSky.rgb, vec3(1.0), 0.55);
  vec3 ground = _AmbientGround.rgb;
  vec3 c = dir.y >= 0.0 ? mix(horizon, zenith, pow(dir.y, 0.6)) : mix(horizon, ground, pow(-dir.y, 0.4));
  fragColor = vec4(c, 1.0);
}
)";
  return std::make_unique<Shader>("Hidden/Skybox", std::vector<ShaderPass>{std::move(pass)}, 1000);
}

Library& Shaders() {
  static Library lib = [] {
    Library l;
    auto error = MakeErrorShader();
    // The map entry is made before the move, which leaves `error` null.
    l.byName.emplace(error->name(), error.get());
    l.owned.push_back(std::move(error));
    auto sky = MakeSkyboxShader();
    l.byName.emplace(sky->name(), sky.get());
    l.owned.push_back(std::move(sky));
    return l;
  }();
  return lib;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue)
    : Object(std::move(name)), passes_(std::move(passes)), renderQueue_(renderQueue) {
  for (ShaderPass& p : passes_) {
    const std::string_view mode = p.lightMode();
    // Interned ids start at 1, so 0 cannot match the id of a real light mode.
    p.lightModeId = mode.empty() ? 0 : ShaderIds::PropertyToID(mode);
  }
}

// The first matching tag wins. The view points into the pass's own strings, so it must not outlive
// them or a change to the tags.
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
  // `shader` must not be null, as its name is read here.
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
