/*
 * Draws coloured or textured quads into a small offscreen target and compares the pixels read back
 * with worked-out colours. The main fixture compiles one shader, binds a cleared 32x32 target and
 * turns lists of quads into a mesh and a single draw call, so a test only sets state, draws and
 * reads. Quads are given in clip space with y upwards while images count rows from the top, so low
 * y means high row numbers. Other tests check the texts of shader, texture and GL errors, and the
 * byte offsets of vertex layouts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "common/GpuFixture.h"
#include "common/LogCapture.h"
#include "platform/graphics/GlCheck.h"
#include "common/Screenshot.h"
#include "platform/graphics/GpuMesh.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/GpuShader.h"
#include "platform/graphics/GpuTexture.h"

namespace crisp::platform {
namespace {

// The position goes out untransformed, so vertices are written directly in clip space. The version
// directive must be the very first line of the source, which is why the raw string starts with it
// and not with a line break.
constexpr const char* kVertex = R"(#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv0;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv0;
  gl_Position = vec4(a_position, 1.0);
}
)";

// GL sets uniforms to zero at link time, so a test that never touches u_useTexture gets the plain
// vertex colour. Tests that set it to 1 multiply the texture by a white quad, which leaves the
// texel unchanged.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform float u_useTexture;
out vec4 o_color;
void main() {
  vec4 t = u_useTexture > 0.5 ? texture(u_texture, v_uv) : vec4(1.0);
  o_color = v_color * t;
}
)";

// The memory layout must match what the mesh is told: 12 bytes of position, 4 of colour and 8 of
// uv make 24, the stride that VertexLayoutTest expects of PositionColorUV.
struct Vertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

// A quad in clip space from (x0, y0) to (x1, y1) at depth z, uv (0,0) at the lower left.
std::array<Vertex, 4> Quad(float x0, float y0, float x1, float y1, float z, Color32 c) {
  return {{{x0, y0, z, c.r, c.g, c.b, c.a, 0, 0},
           {x1, y0, z, c.r, c.g, c.b, c.a, 1, 0},
           {x1, y1, z, c.r, c.g, c.b, c.a, 1, 1},
           {x0, y1, z, c.r, c.g, c.b, c.a, 0, 1}}};
}

class GraphicsDeviceTest : public testing::GpuFixture {
 protected:
  void SetUp() override {
    GpuFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would run without a working device.
    if (HasFatalFailure()) return;
    shader_ = GpuShader::Compile("Test/VertexColour", kVertex, kFragment);
    ASSERT_NE(shader_, nullptr);
    // 32 pixels span the two units of clip space, so x = 0 or y = 0 falls exactly on the border
    // between pixels 15 and 16.
    target_ = std::make_unique<GpuRenderTarget>("test target", 32, 32);
    device().SetRenderTarget(target_.get());
    device().Clear(Color::black());
  }
  void TearDown() override {
    // The device is given the raw pointer, so the target is unbound before it is destroyed.
    device().SetRenderTarget(nullptr);
    target_.reset();
    shader_.reset();
  }

  void DrawQuads(const std::vector<std::array<Vertex, 4>>& quads, bool wideIndices = false) {
    GpuMesh mesh("quads");
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const auto& q : quads) {
      // Indices count from the quad's first vertex: the second quad has base 4 and gets 4, 5, 6,
      // 6, 7, 4, two triangles that share a diagonal.
      auto base = static_cast<std::uint32_t>(vertices.size());
      vertices.insert(vertices.end(), q.begin(), q.end());
      for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
    }
    mesh.SetVertices(std::span<const Vertex>(vertices));
    if (wideIndices) {
      mesh.SetIndices(std::span<const std::uint32_t>(indices));
    } else {
      // The cast to 16 bits wraps silently, so this path holds for at most 65536 vertices, or
      // 16384 quads, in one call.
      std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
      mesh.SetIndices(std::span<const std::uint16_t>(narrow));
    }
    device().Draw(mesh, *shader_);
  }

  static Color32 At(const Image& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<GpuShader> shader_;
  std::unique_ptr<GpuRenderTarget> target_;
};

TEST_F(GraphicsDeviceTest, DrawsAndReadsBackTopRowFirst) {
  // Red over the lower half, green over the upper-left quarter (32-bit indices for one of them).
  DrawQuads({Quad(-1, -1, 1, 0, 0, {255, 0, 0, 255})});
  // This quad covers columns 0 to 15 and, with y from 0 to 1, the image rows 0 to 15. The red one
  // below it fills rows 16 to 31.
  DrawQuads({Quad(-1, 0, 0, 1, 0, {0, 255, 0, 255})}, true);
  Image image = target_->ReadPixels();
  testing::SaveForViewing(image, CRISP_SCREENSHOT_DIR, "graphics_halves");
  ASSERT_EQ(image.width, 32);
  EXPECT_EQ(At(image, 4, 4), Color32(0, 255, 0, 255));    // top left
  EXPECT_EQ(At(image, 28, 4), Color32(0, 0, 0, 255));     // top right: cleared
  EXPECT_EQ(At(image, 16, 28), Color32(255, 0, 0, 255));  // bottom
  EXPECT_EQ(device().stats().drawCalls, 2);
}

TEST_F(GraphicsDeviceTest, TextureShowsImageUpright) {
  // 2x2 picture: top row red, green; bottom row blue, white.
  Image picture = Image::Filled(2, 2, 0);
  const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::memcpy(picture.rgba.data(), pixels, sizeof pixels);
  auto texture = GpuTexture::FromImage("checker", picture, {.filter = TextureFilter::Point});
  device().BindTexture(0, texture.get());
  shader_->SetInt("u_texture", 0);
  shader_->SetFloat("u_useTexture", 1);
  // Each texel covers 16x16 pixels. The quad's v is 1 at its top edge, and the picture's first row
  // has to appear there.
  DrawQuads({Quad(-1, -1, 1, 1, 0, {255, 255, 255, 255})});
  shader_->SetFloat("u_useTexture", 0);
  Image image = target_->ReadPixels();
  EXPECT_EQ(At(image, 4, 4), Color32(255, 0, 0, 255));
  EXPECT_EQ(At(image, 28, 4), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(image, 4, 28), Color32(0, 0, 255, 255));
  EXPECT_EQ(At(image, 28, 28), Color32(255, 255, 255, 255));
}

TEST_F(GraphicsDeviceTest, SubRegionUploadAndMipmappedSrgbTexture) {
  auto texture = GpuTexture::FromImage("grey", Image::Filled(8, 8, 0x808080FFu), {.srgb = true, .mipmaps = true});
  EXPECT_EQ(texture->size(), Vector2Int(8, 8));
  // A red 4x4 block in the top-left corner.
  texture->Upload(0, 0, 4, 4, Image::Filled(4, 4, 0xFF0000FFu).rgba);
  texture->SetFilter(TextureFilter::Point);
  device().BindTexture(0, texture.get());
  shader_->SetFloat("u_useTexture", 1);
  // Each texel covers 4x4 pixels, so the red block fills pixels 0 to 15 both ways and (28, 28) is
  // still grey. Red can be compared exactly because sRGB conversion leaves 0 and 255 unchanged.
  DrawQuads({Quad(-1, -1, 1, 1, 0, {255, 255, 255, 255})});
  shader_->SetFloat("u_useTexture", 0);
  Image image = target_->ReadPixels();
  EXPECT_EQ(At(image, 2, 2).r, 255);
  EXPECT_EQ(At(image, 2, 2).g, 0);
  // sRGB 0x80 samples as linear ~0.216 and is written to a linear target unconverted.
  EXPECT_NEAR(At(image, 28, 28).r, 55, 3);
}

TEST_F(GraphicsDeviceTest, DepthStencilScissorAndBlend) {
  RenderState depth;
  depth.blend = BlendMode::Opaque;
  depth.depth = {.test = true, .write = true, .func = CompareFunc::Less};
  device().SetRenderState(depth);
  DrawQuads({Quad(-1, -1, 1, 1, 0.0f, {0, 0, 255, 255})});   // near
  // Its depth of 0.5 is not less than the 0 already written, so every pixel fails the test
  // although this quad is drawn later.
  DrawQuads({Quad(-1, -1, 1, 1, 0.5f, {255, 0, 0, 255})});   // farther: hidden
  // Stencil: mark the left half, then draw green only where marked.
  RenderState mark;
  mark.blend = BlendMode::Opaque;
  // With colour writes off, the black quad leaves the blue pixels alone and changes only the
  // stencil, to 1 in columns 0 to 15.
  mark.colorWrite = false;
  mark.stencil = {.enabled = true, .func = CompareFunc::Always, .reference = 1, .pass = StencilOp::Replace};
  device().SetRenderState(mark);
  DrawQuads({Quad(-1, -1, 0, 1, 0, {0, 0, 0, 255})});
  RenderState masked;
  masked.blend = BlendMode::Opaque;
  masked.stencil = {.enabled = true, .func = CompareFunc::Equal, .reference = 1};
  device().SetRenderState(masked);
  DrawQuads({Quad(-1, -1, 1, 1, 0, {0, 255, 0, 255})});
  // Scissor: half-transparent white blended over the bottom rows only.
  device().SetRenderState({});
  // The scissor counts from the bottom as GL does, so y = 0 to 3 are the image rows 28 to 31: row
  // 30 is blended and row 26 is not.
  device().SetScissor(PixelRect{0, 0, 32, 4});
  DrawQuads({Quad(-1, -1, 1, 1, 0, {255, 255, 255, 128})});
  device().SetScissor(std::nullopt);
  Image image = target_->ReadPixels();
  testing::SaveForViewing(image, CRISP_SCREENSHOT_DIR, "graphics_states");
  EXPECT_EQ(At(image, 24, 10), Color32(0, 0, 255, 255));  // depth kept the near quad
  EXPECT_EQ(At(image, 8, 10), Color32(0, 255, 0, 255));   // stencil let green through on the left
  const Color32 blended = At(image, 24, 30);              // bottom rows: blue + half white
  // Alpha 128 is about one half: red becomes 255 * 0.5 + 0 = 128, while blue mixes 255 with 255
  // and stays there.
  EXPECT_NEAR(blended.r, 128, 2);
  EXPECT_NEAR(blended.b, 255, 2);
  EXPECT_EQ(At(image, 24, 26), Color32(0, 0, 255, 255));  // just above the scissor
}

TEST_F(GraphicsDeviceTest, RenderTargetTextureCanBeSampled) {
  DrawQuads({Quad(-1, -1, 1, 1, 0, {10, 200, 30, 255})});
  GpuRenderTarget second("second", 16, 16, false);
  // The first target must be unbound before its texture is sampled, since GL leaves reading from a
  // texture that is being drawn to undefined.
  device().SetRenderTarget(&second);
  device().Clear(Color::clear());
  device().BindTexture(0, &target_->colorTexture());
  shader_->SetFloat("u_useTexture", 1);
  DrawQuads({Quad(-1, -1, 1, 1, 0, {255, 255, 255, 255})});
  shader_->SetFloat("u_useTexture", 0);
  device().BindTexture(0, nullptr);
  EXPECT_EQ(At(second.ReadPixels(), 8, 8), Color32(10, 200, 30, 255));
}

TEST_F(GraphicsDeviceTest, ShaderThatDoesNotCompileNamesShaderAndLine) {
  testing::LogCapture log;
  const char* broken = "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() {\n  o = colour;\n}\n";
  std::string error;
  auto shader = GpuShader::Compile("Broken/Unlit", kVertex, broken, &error);
  EXPECT_EQ(shader, nullptr);
  EXPECT_NE(error.find("shader 'Broken/Unlit' fragment line 5:"), std::string::npos) << error;
  EXPECT_NE(error.find("colour"), std::string::npos) << error;
  EXPECT_TRUE(log.ContainsPart("shader 'Broken/Unlit' fragment line 5:"));
}

TEST_F(GraphicsDeviceTest, ShaderLogLinesAreDescribedPerDriverStyle) {
  // The driver's column number, its ERROR prefix and the trailing newline are dropped; a log
  // without a position gives a text without a line.
  EXPECT_EQ(DescribeShaderLog("S", "vertex", "0:3(7): error: syntax error\n"),
            "shader 'S' vertex line 3: error: syntax error");
  EXPECT_EQ(DescribeShaderLog("S", "fragment", "ERROR: 0:12: 'x' : undeclared identifier"),
            "shader 'S' fragment line 12: 'x' : undeclared identifier");
  EXPECT_EQ(DescribeShaderLog("S", "vertex", "link failed"), "shader 'S' vertex: link failed");
}

TEST_F(GraphicsDeviceTest, UndecodableTextureNamesTheTexture) {
  testing::LogCapture log;
  // The bytes begin like a PNG signature but break off into nonsense. The rfind at position 0
  // below checks that the message starts with the texture's name.
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  std::string error;
  EXPECT_EQ(GpuTexture::FromEncoded("UI/broken.png", junk, {}, &error), nullptr);
  EXPECT_EQ(error.rfind("texture 'UI/broken.png' does not decode: ", 0), 0u) << error;
}

TEST_F(GraphicsDeviceTest, GlErrorsAreLoggedWithTheCallName) {
  testing::LogCapture log;
  // GL keeps an error pending until it is asked for, so the check has to follow the call directly
  // to name the right one.
  GL_CHECK(glEnable(GL_TEXTURE_2D));  // not a capability in ES 3
  EXPECT_TRUE(log.ContainsPart("glEnable: GL_INVALID_ENUM"));
}

TEST(VertexLayoutTest, OffsetsFollowTheFixedOrder) {
  VertexLayout full = VertexLayout()
                          .With(VertexAttribute::Color)
                          .With(VertexAttribute::Normal)
                          .With(VertexAttribute::Tangent)
                          .WithUV(0, 2)
                          .WithUV(1, 4)
                          .WithUV(2, 2)
                          .WithUV(3, 4);
  // Position takes 12 bytes, colour 4, normal 12, tangent 16, and each uv 4 per component: UV0
  // starts at 44, UV1 at 52, UV2 at 68 and UV3 at 76, and its 16 bytes end at 92. Resizing one
  // attribute shifts all that follow.
  EXPECT_EQ(full.Offset(VertexAttribute::Color), 12);
  EXPECT_EQ(full.Offset(VertexAttribute::Normal), 16);
  EXPECT_EQ(full.Offset(VertexAttribute::Tangent), 28);
  EXPECT_EQ(full.Offset(VertexAttribute::UV0), 44);
  EXPECT_EQ(full.Offset(VertexAttribute::UV1), 52);
  EXPECT_EQ(full.Offset(VertexAttribute::UV3), 76);
  EXPECT_EQ(full.stride(), 92);
  EXPECT_EQ(VertexLayout::PositionColorUV().stride(), 24);
}

}  // namespace
}  // namespace crisp::platform

namespace crisp::platform {
namespace {

// Needs a device only for its size limit, so it does without the shader and target of the fixture
// above.
class TextureLimitsTest : public testing::GpuFixture {};

TEST_F(TextureLimitsTest, PicturesTooLargeOrEmptyAreErrorsNotCrashes) {
  testing::LogCapture log;
  std::string error;
  Image wide;
  // One pixel over the limit, and one row high to keep the buffer small. The bytes match the
  // stated size, so the width is the only reason to refuse it.
  wide.width = device().maxTextureSize() + 1;
  wide.height = 1;
  wide.rgba.resize(static_cast<std::size_t>(wide.width) * 4);
  EXPECT_EQ(GpuTexture::FromImage("UI/huge.png", wide, {}, &error), nullptr);
  EXPECT_NE(error.find("texture 'UI/huge.png' is "), std::string::npos) << error;
  EXPECT_EQ(GpuTexture::FromImage("UI/empty.png", Image{}, {}, &error), nullptr);
  // The same string is reused, and the exact comparison shows that a new error replaces the
  // earlier text.
  EXPECT_EQ(error, "texture 'UI/empty.png' is empty");
}

}  // namespace
}  // namespace crisp::platform
