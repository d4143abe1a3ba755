// The scene shaders: lit (main light with cascaded shadows, up to eight point and spot lights with
// shadows from the tiled atlas), their shadow caster, unlit, and a legacy-only shader.
#include "CrispRP/Shaders/ShaderSources.h"

namespace crisp::shaders {

using namespace platform;

namespace {

// Normals go through the transposed inverse of the object matrix, which keeps them perpendicular
// to the surface under uneven scaling: with x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1,
// 0) before normalising, where the object matrix itself would give (2, 1, 0). The lit, unlit and
// legacy shaders share this stage, so its outputs must keep matching the inputs their fragment
// sources declare.
constexpr const char* kObjectVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv0;
uniform mat4 crisp_ObjectToWorld;
uniform mat4 crisp_WorldToObject;
uniform mat4 crisp_MatrixVP;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
void main() {
  vec4 world = crisp_ObjectToWorld * vec4(a_position, 1.0);
  vWorldPos = world.xyz;
  vNormal = normalize(transpose(mat3(crisp_WorldToObject)) * a_normal);
  vUV = a_uv0;
  gl_Position = crisp_MatrixVP * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

uniform vec4 _BaseColor;
uniform float _Smoothness;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _MainLightPosition;
uniform vec4 _MainLightColor;

#ifdef _MAIN_LIGHT_SHADOWS
uniform highp sampler2DShadow _MainLightShadowmapTexture;
uniform mat4 _MainLightWorldToShadow[4];
uniform vec4 _MainLightShadowParams;  // strength, soft, fade scale, fade bias
uniform int _MainLightCascadeCount;
uniform vec4 _MainLightCascadeCullingSpheres[4];
uniform vec4 _MainLightShadowOffset[4];
#endif

uniform vec4 _AdditionalLightsCount;
uniform vec4 _AdditionalLightsPosition[8];
uniform vec4 _AdditionalLightsColor[8];
uniform vec4 _AdditionalLightsAttenuation[8];
uniform vec4 _AdditionalLightsSpotDir[8];
#ifdef _ADDITIONAL_LIGHT_SHADOWS
uniform highp sampler2DShadow _AdditionalLightsShadowmapTexture;
uniform mat4 _AdditionalLightsWorldToShadow[16];
uniform vec4 _AdditionalShadowParams[8];  // strength, soft, point, first tile (-1 none)
uniform vec4 _AdditionalShadowOffset[4];
uniform vec4 _AdditionalShadowFadeParams;
#endif

#if defined(_MAIN_LIGHT_SHADOWS) || defined(_ADDITIONAL_LIGHT_SHADOWS)
float SampleShadow(highp sampler2DShadow map, vec3 coord, vec4 offsets[4], bool soft) {
  if (soft) {
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += texture(map, coord + vec3(offsets[i].xy, 0.0));
    return sum * 0.25;
  }
  return texture(map, coord);
}
#endif

float MainLightShadow(vec3 worldPos) {
#ifdef _MAIN_LIGHT_SHADOWS
  int cascade = 0;
#ifdef _MAIN_LIGHT_SHADOWS_CASCADE
  cascade = _MainLightCascadeCount;
  for (int i = 0; i < 4; ++i) {
    if (i >= _MainLightCascadeCount) break;
    vec3 d = worldPos - _MainLightCascadeCullingSpheres[i].xyz;
    if (dot(d, d) < _MainLightCascadeCullingSpheres[i].w) { cascade = i; break; }
  }
  if (cascade >= _MainLightCascadeCount) return 1.0;
#endif
  vec4 coord = _MainLightWorldToShadow[cascade] * vec4(worldPos, 1.0);
  coord.xyz /= coord.w;
  if (coord.z >= 1.0) return 1.0;
  float s = SampleShadow(_MainLightShadowmapTexture, coord.xyz, _MainLightShadowOffset, _MainLightShadowParams.y > 0.5);
  s = mix(1.0, s, _MainLightShadowParams.x);
  vec3 toCamera = worldPos - _WorldSpaceCameraPos.xyz;
  float fade = clamp(dot(toCamera, toCamera) * _MainLightShadowParams.z + _MainLightShadowParams.w, 0.0, 1.0);
  return mix(s, 1.0, fade);
#else
  return 1.0;
#endif
}

float AdditionalLightShadow(int i, vec3 worldPos, vec3 normal, vec3 toLight) {
#ifdef _ADDITIONAL_LIGHT_SHADOWS
  vec4 params = _AdditionalShadowParams[i];
  if (params.w < 0.0) return 1.0;
  int tile = int(params.w);
  if (params.z > 0.5) {
    vec3 v = -toLight;
    vec3 a = abs(v);
    int face = a.x >= a.y && a.x >= a.z ? (v.x > 0.0 ? 0 : 1) : (a.y >= a.z ? (v.y > 0.0 ? 2 : 3) : (v.z > 0.0 ? 4 : 5));
    tile += face;
  }
  if (tile > 15) return 1.0;
  // A normal offset on the receiver keeps flat surfaces from shadowing themselves.
  vec4 coord = _AdditionalLightsWorldToShadow[tile] * vec4(worldPos + normal * 0.04, 1.0);
  coord.xyz /= coord.w;
  coord.z -= 0.0005;
  // Stay a texel inside the light's own tile: filtering must not read the neighbouring tile.
  float texel = 2.0 * abs(_AdditionalShadowOffset[3].x);
  float tilesPerRow = max(floor(float(textureSize(_AdditionalLightsShadowmapTexture, 0).x) * texel + 0.5), 1.0);
  vec2 tileMin = vec2(mod(float(tile), tilesPerRow), floor(float(tile) / tilesPerRow)) / tilesPerRow;
  coord.xy = clamp(coord.xy, tileMin + texel, tileMin + 1.0 / tilesPerRow - texel);
  float s = SampleShadow(_AdditionalLightsShadowmapTexture, coord.xyz, _AdditionalShadowOffset, params.y > 0.5);
  s = mix(1.0, s, params.x);
  vec3 toCamera = worldPos - _WorldSpaceCameraPos.xyz;
  float fade = clamp(dot(toCamera, toCamera) * _AdditionalShadowFadeParams.x + _AdditionalShadowFadeParams.y, 0.0, 1.0);
  return mix(s, 1.0, fade);
#else
  return 1.0;
#endif
}

vec3 Shade(vec3 albedo, vec3 n, vec3 v, vec3 l, vec3 radiance) {
  float ndotl = max(dot(n, l), 0.0);
  vec3 h = normalize(l + v);
  float specPower = exp2(10.0 * _Smoothness + 1.0);
  float specular = pow(max(dot(n, h), 0.0), specPower) * _Smoothness * 0.5;
  return (albedo + vec3(specular)) * radiance * ndotl;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(_WorldSpaceCameraPos.xyz - vWorldPos);
  vec3 albedo = _BaseColor.rgb;
  vec3 ambient = mix(_AmbientGround.rgb, _AmbientSky.rgb, n.y * 0.5 + 0.5);
  vec3 color = albedo * ambient;
  if (dot(_MainLightPosition.xyz, _MainLightPosition.xyz) > 0.0) {
    color += Shade(albedo, n, v, normalize(_MainLightPosition.xyz), _MainLightColor.rgb) * MainLightShadow(vWorldPos);
  }
  int count = int(_AdditionalLightsCount.x);
  for (int i = 0; i < 8; ++i) {
    if (i >= count) break;
    vec3 toLight = _AdditionalLightsPosition[i].xyz - vWorldPos;
    float d2 = max(dot(toLight, toLight), 0.0001);
    vec3 l = toLight * inversesqrt(d2);
    vec4 att = _AdditionalLightsAttenuation[i];
    // Inverse-square falloff, smoothly windowed to zero at the light's range.
    float factor = d2 * att.x;
    float window = clamp(1.0 - factor * factor, 0.0, 1.0);
    float distanceAtten = window * window / d2;
    float cd = dot(_AdditionalLightsSpotDir[i].xyz, l);
    float angle = clamp(cd * att.z + att.w, 0.0, 1.0);
    float atten = distanceAtten * angle * angle;
    if (atten <= 0.0) continue;
    color += Shade(albedo, n, v, l, _AdditionalLightsColor[i].rgb * atten) * AdditionalLightShadow(i, vWorldPos, n, toLight);
  }
  fragColor = vec4(color, _BaseColor.a);
}
)";

// The bias moves the vertex in world space before projection, so its amounts are world units and
// do not depend on the shadow map's depth range. With bias (-0.1, -0.05), a light straight above
// and a normal pointing up, the vertex sinks by 0.15. `_LightPosition` and `_ShadowBias` must be
// set before the casters are drawn; with w 0 the same direction serves every vertex, with w 1 it
// is worked out per vertex.
constexpr const char* kShadowCasterVertex = R"(
in vec3 a_position;
in vec3 a_normal;
uniform mat4 crisp_ObjectToWorld;
uniform mat4 crisp_WorldToObject;
uniform mat4 crisp_MatrixVP;
uniform vec4 _ShadowBias;     // depth and normal bias, negative: away from the light
uniform vec4 _LightPosition;  // w 0: direction toward the light, w 1: position
void main() {
  vec3 world = (crisp_ObjectToWorld * vec4(a_position, 1.0)).xyz;
  vec3 normal = normalize(transpose(mat3(crisp_WorldToObject)) * a_normal);
  vec3 toLight = _LightPosition.w > 0.5 ? normalize(_LightPosition.xyz - world) : normalize(_LightPosition.xyz);
  world += toLight * _ShadowBias.x + normal * _ShadowBias.y;
  gl_Position = crisp_MatrixVP * vec4(world, 1.0);
}
)";

// Empty because the depth that the rasteriser writes is the pass's whole result.
constexpr const char* kShadowCasterFragment = R"(
void main() {}
)";

ShaderPass ShadowCasterPass() {
  ShaderPass p;
  p.name = "ShadowCaster";
  p.tags = {{"LightMode", "ShadowCaster"}};
  p.vertexSource = kShadowCasterVertex;
  p.fragmentSource = kShadowCasterFragment;
  // The fragment stage writes no colour. Culling, depth test and depth write stay at ShaderPass's
  // defaults.
  p.colorMask = false;
  return p;
}

}  // namespace

std::unique_ptr<Shader> Lit(bool transparent) {
  ShaderPass forward;
  forward.name = "Forward";
  forward.tags = {{"LightMode", "UniversalForward"}};
  forward.vertexSource = kObjectVertex;
  forward.fragmentSource = kLitFragment;
  // These must match the #ifdef names in kLitFragment. Without the first, the main light is
  // unshadowed, and the cascade keyword then does nothing because its test is nested inside. With
  // the first alone, matrix 0 is used for the whole scene and no sphere is tested. The third
  // switches the additional lights' shadows independently.
  forward.keywords = {"_MAIN_LIGHT_SHADOWS", "_MAIN_LIGHT_SHADOWS_CASCADE", "_ADDITIONAL_LIGHT_SHADOWS"};
  if (transparent) {
    // Mixes by the fragment's alpha, which is `_BaseColor.a`: at 0.25 the result is a quarter of
    // the new colour and three quarters of what is already in the target.
    forward.blend = true;
    forward.srcBlend = {BlendFactorCode::SrcAlpha, 0};
    forward.dstBlend = {BlendFactorCode::OneMinusSrcAlpha, 0};
    // A transparent surface must not fill the depth buffer, or it would hide other transparent
    // surfaces drawn after it but lying behind it.
    forward.zWrite = false;
  }
  std::vector<ShaderPass> passes{std::move(forward)};
  // The transparent variant has no caster pass, so its objects put nothing into the shadow maps,
  // though they still receive shadows through the forward pass.
  if (!transparent) passes.push_back(ShadowCasterPass());
  // The last argument is the render queue: 3000 places transparent objects after the opaque ones
  // at 2000, so they blend over a finished background.
  return std::make_unique<Shader>(transparent ? "Crisp/LitTransparent" : "Crisp/Lit", std::move(passes),
                                  transparent ? 3000 : 2000);
}

std::unique_ptr<Shader> Unlit() {
  ShaderPass p;
  p.name = "Unlit";
  p.tags = {{"LightMode", "SRPDefaultUnlit"}};
  p.vertexSource = kObjectVertex;
  p.fragmentSource = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;
uniform vec4 _BaseColor;
void main() { fragColor = _BaseColor; }
)";
  // Flat-coloured objects still cast shadows through the second pass, although their own colour
  // ignores lights and shadows.
  return std::make_unique<Shader>("Crisp/Unlit", std::vector<ShaderPass>{std::move(p), ShadowCasterPass()});
}

std::unique_ptr<Shader> Legacy() {
  ShaderPass p;
  p.name = "ForwardBase";
  // This tag is the shader's whole purpose: the pipeline's own shaders use other LightMode values,
  // and the white output below matters only if something draws the pass directly.
  p.tags = {{"LightMode", "ForwardBase"}};
  p.vertexSource = kObjectVertex;
  p.fragmentSource = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
  return std::make_unique<Shader>("Crisp/Legacy", std::vector<ShaderPass>{std::move(p)});
}

}  // namespace crisp::shaders
