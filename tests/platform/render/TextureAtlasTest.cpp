// Textures made for packing, by platform, and packing pictures into them.
#include "platform/render/TextureAtlas.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "platform/app/Application.h"

namespace crisp::platform {
namespace {

// Checks which format an atlas gets on each platform and where PackTextures puts its source
// pictures. Solid makes pictures of one colour, so a single pixel read through PixelAt tells which
// picture landed in a rectangle. PackTextures returns one rectangle per input in input order, in
// fractions of the atlas size, and PixelAt turns these back into pixels. The fixture restores the
// running platform after each test, because the format test overrides it globally.
std::unique_ptr<Texture2D> Solid(int w, int h, Color32 c) {
  auto t = std::make_unique<Texture2D>(w, h);
  t->SetPixels32(std::vector<Color32>(size_t(w) * size_t(h), c));
  t->Apply();
  return t;
}

// Here u and v run across the rectangle, not the atlas, with (0, 0) at its lower left. Positions
// are cut down to whole pixels, so u = 1 would land one column past the rectangle; that is why
// callers stop at 0.99, which in a 512 wide picture is column 506.
Color32 PixelAt(const Texture2D& t, const Rect& r, float u, float v) {
  const int x = int((r.xMin() + r.width * u) * float(t.width())),
            y = int((r.yMin() + r.height * v) * float(t.height()));
  return t.pixels()[size_t(y) * size_t(t.width()) + size_t(x)];
}

class TextureAtlasTest : public testing::EngineFixture {
 protected:
  void TearDown() override {
    Application::OverridePlatform(running_);
    EngineFixture::TearDown();
  }
  // Read when the fixture is constructed, before a test body can override the platform.
  const RuntimePlatform running_ = Application::platform();
};

TEST_F(TextureAtlasTest, TheAtlasFormatFollowsTheRunningPlatform) {
  const struct {
    RuntimePlatform platform;
    TextureFormat format;
  } cases[] = {{RuntimePlatform::IPhonePlayer, TextureFormat::PVRTC_RGBA4},
               {RuntimePlatform::Android, TextureFormat::ETC2_RGBA8},
               {RuntimePlatform::WebGLPlayer, TextureFormat::RGBA32},
               {RuntimePlatform::LinuxPlayer, TextureFormat::RGBA32},
               {RuntimePlatform::WindowsEditor, TextureFormat::RGBA32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(RuntimePlatformName(c.platform)));
    EXPECT_EQ(AtlasFormatFor(c.platform), c.format);
    // CreateAtlasTexture takes only a size, so the platform has to reach it through this override.
    Application::OverridePlatform(c.platform);
    const auto atlas = CreateAtlasTexture(1024);
    EXPECT_EQ(atlas->format(), c.format);
    EXPECT_EQ(atlas->width(), 1024);
    EXPECT_EQ(atlas->height(), 1024);
    EXPECT_TRUE(atlas->hasMipmaps());
    // A full chain from 1024 down to 1 has 11 levels, as 1024 is 2 to the power 10.
    EXPECT_EQ(atlas->mipmapCount(), 11);
  }
}

TEST_F(TextureAtlasTest, PackedPicturesLandInTheirOwnRectangles) {
  const auto red = Solid(300, 200, Color32(255, 0, 0, 255));
  const auto green = Solid(512, 512, Color32(0, 255, 0, 255));
  auto blue = Solid(64, 64, Color32(0, 0, 255, 255));
  // One white corner pixel in a blue picture shows up any flip that a plain colour would hide.
  blue->SetPixel(0, 0, Color::white());  // the lower left corner stays the lower left corner
  blue->Apply();
  Texture2D atlas(1024, 1024);
  // The repeated red picture must share the first one's rectangle, and the null entry must still
  // get a slot, with zero width, so that results line up with inputs.
  const Texture2D* textures[] = {red.get(), green.get(), blue.get(), red.get(), nullptr};
  const std::vector<Rect> rects = PackTextures(atlas, textures, 0);
  ASSERT_EQ(rects.size(), 5u);
  // These pictures fit without scaling, so each rectangle is the picture's size over 1024.
  EXPECT_FLOAT_EQ(rects[0].width, 300.0f / 1024);
  EXPECT_FLOAT_EQ(rects[0].height, 200.0f / 1024);
  EXPECT_FLOAT_EQ(rects[1].width, 0.5f);
  EXPECT_EQ(rects[3].position(), rects[0].position());  // the same picture is packed once
  EXPECT_EQ(rects[4].width, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(rects[size_t(i)].Overlaps(rects[size_t(j)])) << i << " " << j;
  EXPECT_EQ(PixelAt(atlas, rects[0], 0.5f, 0.5f), Color32(255, 0, 0, 255));
  EXPECT_EQ(PixelAt(atlas, rects[1], 0.99f, 0.99f), Color32(0, 255, 0, 255));
  EXPECT_EQ(PixelAt(atlas, rects[2], 0, 0), Color32(255, 255, 255, 255));
  EXPECT_EQ(PixelAt(atlas, rects[2], 0.5f, 0.5f), Color32(0, 0, 255, 255));
  EXPECT_TRUE(atlas.hasMipmaps());
}

TEST_F(TextureAtlasTest, PicturesTooLargeTogetherAreScaledDownAlike) {
  const auto a = Solid(1024, 1024, Color32(255, 0, 0, 255));
  // Together the two cover one and a half times the atlas area, so they can't fit at full size.
  const auto b = Solid(1024, 512, Color32(0, 255, 0, 255));
  Texture2D atlas(1024, 1024);
  const Texture2D* textures[] = {a.get(), b.get()};
  const std::vector<Rect> rects = PackTextures(atlas, textures, 2);
  ASSERT_GT(rects[0].width, 0.3f);
  // Both sources are 1024 wide, so one common scale must leave equal widths, and the second must
  // stay half as high as it is wide. The tolerances of 2 and 3 pixels allow for rounding.
  EXPECT_NEAR(rects[0].width, rects[1].width, 2.0f / 1024);
  EXPECT_NEAR(rects[1].height * 2, rects[1].width, 3.0f / 1024);
  EXPECT_FALSE(rects[0].Overlaps(rects[1]));
  EXPECT_LE(rects[0].yMax(), 1.0f);
  EXPECT_LE(rects[1].yMax(), 1.0f);
  EXPECT_EQ(PixelAt(atlas, rects[1], 0.5f, 0.5f), Color32(0, 255, 0, 255));

  Texture2D sealed(16, 16);
  // The second argument gives up the readable pixels, so there is nothing to pack into. The call
  // must still return an entry per picture, with zero width.
  sealed.Apply(false, true);
  const std::vector<Rect> none = PackTextures(sealed, textures, 0);
  EXPECT_EQ(none[0].width, 0);
}

}  // namespace
}  // namespace crisp::platform
