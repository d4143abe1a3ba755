// Full-screen shaders: copies, the final blit and the post effects. All draw the full-screen
// triangle whose corners come in as a_position in clip space.
#include "CrispRP/Shaders/ShaderSources.h"

namespace crisp::shaders {

using namespace platform;

namespace {

// Derives the texture coordinate from the clip position: x = -1 gives 0 and x = 1 gives 1, while a
// corner at 3 would give 2 and be clipped away with the triangle's excess.
constexpr const char* kFullScreenVertex = R"(
in vec3 a_position;
out vec2 vUV;
void main() {
  vUV = a_position.xy * 0.5 + 0.5;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";

// Culling and depth are off so that the triangle covers the target whatever its winding or the
// depth already there.
ShaderPass FullScreenPass(std::string name, const char* fragment) {
  ShaderPass p;
  p.name = std::move(name);
  p.vertexSource = kFullScreenVertex;
  p.fragmentSource = fragment;
  p.cull = CullMode::Off;
  p.zWrite = false;
  p.zTest = CompareFunc::Always;
  return p;
}

}  // namespace

std::unique_ptr<Shader> Copy() {
  ShaderPass copy = FullScreenPass("Copy", R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _SourceTexture;
void main() { fragColor = texture(_SourceTexture, vUV); }
)");
  // The final blit blends by the camera's factors (over the target for depth-only cameras).
  const int src = ShaderIds::PropertyToID("_CameraSrcBlend"), dst = ShaderIds::PropertyToID("_CameraDstBlend");
  copy.blend = true;
  // One and Zero are the starting factors, a plain overwrite (source * 1 + target * 0); the ids
  // let the camera's values replace them.
  copy.srcBlend = {BlendFactorCode::One, src};
  copy.dstBlend = {BlendFactorCode::Zero, dst};
  ShaderPass depth = FullScreenPass("DepthCopy", R"(
in vec2 vUV;
uniform highp sampler2D _SourceTexture;
void main() { gl_FragDepth = texture(_SourceTexture, vUV).r; }
)");
  // This pass outputs depth alone, so FullScreenPass's depth-write setting is reversed; the Always
  // test lets each texel replace the stored depth.
  depth.zWrite = true;
  depth.colorMask = false;
  ShaderPass hdr = FullScreenPass("HDRCopy", R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _SourceTexture;
void main() { fragColor = clamp(texture(_SourceTexture, vUV), 0.0, 1.0); }
)");
  hdr.blend = copy.blend;
  hdr.srcBlend = copy.srcBlend;
  hdr.dstBlend = copy.dstBlend;
  // The order fixes the pass indices callers use, such as DrawFinal's 0.
  return std::make_unique<Shader>("Crisp/Copy", std::vector<ShaderPass>{std::move(copy), std::move(depth), std::move(hdr)});
}

std::unique_ptr<Shader> Mosaic() {
  // With `_MosaicSize` 2 a block is 8 pixels wide: pixel 10 has its centre at 10.5, 10.5 / 8
  // floors to 1, and (1 + 0.5) * 8 makes it sample at 12, like pixels 8 to 15.
  return std::make_unique<Shader>("Crisp/Post/Mosaic", std::vector<ShaderPass>{FullScreenPass("Mosaic", R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _SourceTexture;
uniform vec4 _SourceTexture_TexelSize;
uniform float _MosaicSize;
void main() {
  // Blocks of 4 pixels per unit of size, sampled at their centres.
  vec2 block = max(_MosaicSize, 1.0) * 4.0 * _SourceTexture_TexelSize.xy;
  vec2 uv = (floor(vUV / block) + 0.5) * block;
  fragColor = texture(_SourceTexture, uv);
}
)")});
}

// The weights add up to 1, so white stays white, and pure green becomes 0.7152.
std::unique_ptr<Shader> Grey() {
  return std::make_unique<Shader>("Crisp/Post/Grey", std::vector<ShaderPass>{FullScreenPass("Grey", R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _SourceTexture;
void main() {
  vec4 c = texture(_SourceTexture, vUV);
  float y = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  fragColor = vec4(y, y, y, c.a);
}
)")});
}

// With both flags set the image turns by 180 degrees.
std::unique_ptr<Shader> Flip() {
  return std::make_unique<Shader>("Crisp/Post/Flip", std::vector<ShaderPass>{FullScreenPass("Flip", R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _SourceTexture;
uniform float _Horizontal;
uniform float _Vertical;
void main() {
  vec2 uv = vec2(_Horizontal > 0.5 ? 1.0 - vUV.x : vUV.x, _Vertical > 0.5 ? 1.0 - vUV.y : vUV.y);
  fragColor = texture(_SourceTexture, uv);
}
)")});
}

}  // namespace crisp::shaders
