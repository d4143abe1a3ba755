/*
 * Builds the particle and trail shaders from one shared vertex stage and a fragment stage
 * assembled in code, and keeps one white material for each. The first request for a default
 * material makes its shader, adds it to the shader library and wraps it. The vertex stage must
 * match the layout that the mesh builders of particles and trails write.
 */
#include "platform/fx/ParticleShaders.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

// Signs carry the corner and magnitudes carry the data: uv.x = -1.5 means the left side with alpha
// 0.5. The offset is added after the view transform, so a quad's size does not follow the object's
// scale.
constexpr const char* kVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv0;
uniform mat4 crisp_ObjectToWorld;
uniform mat4 crisp_MatrixV;
uniform mat4 crisp_MatrixP;
out vec4 vColor;
out vec2 vCorner;
out vec3 vWorldPos;
void main() {
  vec2 corner = vec2(a_uv0.x < 0.0 ? -1.0 : 1.0, a_uv0.y < 0.0 ? -1.0 : 1.0);
  float alpha = abs(a_uv0.x) - 1.0;
  float halfSize = abs(a_uv0.y);
  vec4 view = crisp_MatrixV * (crisp_ObjectToWorld * vec4(a_position, 1.0));
  view.xy += corner * halfSize;
  vWorldPos = (inverse(crisp_MatrixV) * view).xyz;  // the corner's own place, for clipping
  vColor = vec4(a_normal, alpha);
  vCorner = corner;
  gl_Position = crisp_MatrixP * view;
}
)";

std::string Fragment(bool round) {
  std::string s = R"(
in vec4 vColor;
in vec2 vCorner;
in vec3 vWorldPos;
out vec4 fragColor;
uniform vec4 _BaseColor;
uniform vec4 _ClipRect;
void main() {
  if (_ClipRect.z > _ClipRect.x && (vWorldPos.x < _ClipRect.x || vWorldPos.y < _ClipRect.y ||
                                    vWorldPos.x > _ClipRect.z || vWorldPos.y > _ClipRect.w)) discard;
  vec4 c = vColor * _BaseColor;
)";
  // Full strength up to 0.55 of the half size, then fading to nothing at 1. The quad's corners lie
  // at about 1.41, so they are discarded and a disc remains.
  if (round) s += "  c.a *= 1.0 - smoothstep(0.55, 1.0, length(vCorner));\n";
  s += "  if (c.a <= 0.0) discard;\n  fragColor = c;\n}\n";
  return s;
}

Shader* Make(const char* name, bool round) {
  // Looks in the library first, so repeated calls share one shader per name.
  if (Shader* existing = Shader::Find(name)) return existing;
  ShaderPass pass;
  pass.name = round ? "Particle" : "Trail";
  pass.tags = {{"LightMode", "SRPDefaultUnlit"}};
  pass.vertexSource = kVertex;
  pass.fragmentSource = Fragment(round);
  pass.cull = CullMode::Off;
  // Blended surfaces leave depth alone, so one quad does not cut out those drawn later behind it.
  pass.zWrite = false;
  pass.blend = true;
  pass.srcBlend = {BlendFactorCode::SrcAlpha, 0};
  pass.dstBlend = {BlendFactorCode::OneMinusSrcAlpha, 0};
  return ShaderLibrary::Add(std::make_unique<Shader>(name, std::vector<ShaderPass>{std::move(pass)}, 3000));
}

}  // namespace

Shader* ParticleShader() { return Make("Particles/Unlit", true); }
Shader* TrailShader() { return Make("Particles/Trail", false); }

static Material* White(Shader* shader) {
  auto* material = new Material(shader);
  material->SetColor(ShaderIds::PropertyToID("_BaseColor"), Color::white());
  return material;
}

Material* DefaultParticleMaterial() {
  static Material* material = White(ParticleShader());  // process lifetime
  return material;
}

Material* DefaultTrailMaterial() {
  static Material* material = White(TrailShader());  // process lifetime
  return material;
}

}  // namespace crisp::platform
