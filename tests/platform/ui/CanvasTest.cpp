/*
 * Covers the canvas from layout to pixels: placing rectangles, scaling to the screen, grouping
 * graphics into draw batches, mesh effects and a rendered picture. Changes to graphics take effect
 * in the batches at Refresh, so the batching tests change something, refresh and then read the
 * batcher. A frame with one changed colour is measured separately, as it must patch the existing
 * vertices and allocate nothing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "UiFixture.h"
#include "common/Screenshot.h"
#include "platform/graphics/GpuTexture.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"

namespace crisp::platform::ui {
namespace {

class CanvasTest : public UiFixture {};

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // in the canvas's space, parent panel at (0,0)-(200,100)
};

TEST_F(CanvasTest, AnchorsPivotsAndOffsetsPlaceRectanglesInCanvasSpace) {
  // For the upper-right case the anchor lies at (200,100), the offset moves the pivot to (190,90),
  // and 30 units back from there is (160,60). On a stretched axis sizeDelta is added to the span
  // between the anchors: in the left column the height is 100 - 10 = 90, centred at 50, so it
  // starts at 5.
  const LayoutCase cases[] = {
      {"centred point anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {80, 40, 40, 20}},
      {"lower-left pivot, moved", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {40, 20}, {10, 5, 40, 20}},
      {"upper-right pivot at upper-right anchor", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 30}, {160, 60, 30, 30}},
      {"stretched to the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 200, 100}},
      {"stretched with a 10-unit inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 180, 80}},
      {"horizontal stretch, top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20}, {0, 80, 200, 20}},
      {"vertical stretch, left column", {0, 0}, {0, 1}, {0, 0.5f}, {5, 0}, {30, -10}, {5, 5, 30, 90}},
  };
  Canvas* canvas = MakeCanvas("Layout");
  RectTransform* panel = MakeRect(canvas->transform(), "Panel", 0, 0, 200, 100);
  // The panel sits at the canvas's lower-left corner: canvas space has its origin at the centre.
  const Vector2 origin{-static_cast<float>(Screen::width()) / 2.0f, -static_cast<float>(Screen::height()) / 2.0f};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create(c.name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(panel, false);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    const Rect r = CanvasSpace::RectInCanvas(*rt, *canvas);
    // Subtracting the origin turns centre-based canvas coordinates into the panel's own, in which
    // the table is written.
    EXPECT_NEAR(r.x - origin.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y - origin.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
  }
}

TEST_F(CanvasTest, ScalerFollowsTheScreenAgainstTheReferenceResolution) {
  CanvasScaler scaler;
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {800, 600};
  scaler.matchWidthOrHeight = 0;
  // Matching the width alone gives 1600 / 800 = 2. Matching the height gives 600 / 600 = 1.
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({1600, 600}), 2.0f);
  scaler.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({1600, 600}), 1.0f);
  scaler.matchWidthOrHeight = 0.5f;
  // The two ratios are 2 and 0.5. The blend is made on a logarithmic scale, so they cancel out to
  // 1, where a plain average would give 1.25.
  EXPECT_NEAR(scaler.ComputeScaleFactor({1600, 300}), 1.0f, 1e-5f);  // twice as wide, half as tall

  // A scaled root canvas covers the screen in its own units.
  Canvas* canvas = MakeCanvas("Scaled");
  auto* s = canvas->gameObject()->AddComponent<CanvasScaler>();
  s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {160, 120};
  canvas->Refresh();
  // The factor of 2 follows from a 320x240 screen against 160x120, and the canvas then measures
  // itself in the smaller units.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(160, 120));
  // Its fields are plain values: a change shows at the next refresh.
  s->referenceResolution = {320, 240};
  canvas->Refresh();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

class BatchingTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // A fatal assertion leaves only the function it is in, so a failed base set-up would otherwise
    // go on to create textures here.
    if (HasFatalFailure()) return;
    a = GpuTexture::FromImage("A", platform::Image::Filled(4, 4, 0xFF0000FFu));
    b = GpuTexture::FromImage("B", platform::Image::Filled(4, 4, 0x0000FFFFu));
    canvas = MakeCanvas("Batches");
  }
  void TearDown() override {
    // Textures are released before the base tears down. Left to the members' destructors, they
    // would outlive it.
    a.reset();
    b.reset();
    UiFixture::TearDown();
  }
  // The image gets a plain pointer and the fixture keeps ownership, so the textures must last as
  // long as the canvas draws them.
  RawImage* Raw(const GpuTexture* texture, float x, float y, float w = 20, float h = 20) {
    auto* raw = MakeRect(canvas->transform(), "raw", x, y, w, h)->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(texture);
    return raw;
  }
  int Batches() {
    // Refreshing first makes the count reflect everything changed since the last call.
    canvas->Refresh();
    return static_cast<int>(canvas->batcher().batches().size());
  }
  std::unique_ptr<GpuTexture> a, b;
  Canvas* canvas = nullptr;
};

TEST_F(BatchingTest, DrawsOncePerTextureWhereOrderAllows) {
  // Alternating textures that do not overlap: one draw each.
  for (int i = 0; i < 10; ++i) Raw(i % 2 ? b.get() : a.get(), 25.0f * static_cast<float>(i), 0);
  // Quads 20 wide at steps of 25 leave gaps of 5. Without overlap their order cannot be seen, so
  // the five of each texture may be drawn together.
  EXPECT_EQ(Batches(), 2);
  // Plain images share the white texture.
  for (int i = 0; i < 5; ++i) MakeImage(canvas->transform(), "plain", 25.0f * static_cast<float>(i), 50, 20, 20, Color::green());
  EXPECT_EQ(Batches(), 3);
}

TEST_F(BatchingTest, OverlapsKeepHierarchyOrder) {
  Raw(a.get(), 0, 0, 50, 50);
  Raw(b.get(), 10, 10, 50, 50);  // over the first
  Raw(a.get(), 20, 20, 50, 50);  // over the second: cannot join the first's batch
  EXPECT_EQ(Batches(), 3);
  const auto& batches = canvas->batcher().batches();
  EXPECT_EQ(batches[0].texture, a.get());
  EXPECT_EQ(batches[1].texture, b.get());
  EXPECT_EQ(batches[2].texture, a.get());
}

TEST_F(BatchingTest, MasksSplitBatchesAndCullWhatLiesOutside) {
  RectTransform* viewport = MakeRect(canvas->transform(), "Viewport", 0, 0, 100, 100);
  viewport->gameObject()->AddComponent<RectMask2D>();
  auto* inside = MakeImage(viewport, "inside", 10, 10, 20, 20, Color::red());
  // Starts at x 150 while the viewport ends at 100, so no part of it can show.
  auto* outside = MakeImage(viewport, "outside", 150, 10, 20, 20, Color::red());
  MakeImage(canvas->transform(), "free", 150, 150, 20, 20, Color::red());
  EXPECT_EQ(Batches(), 2);  // clipped and unclipped white quads
  EXPECT_TRUE(inside->clipped());
  EXPECT_FALSE(inside->culled());
  EXPECT_TRUE(outside->culled());
  // A culled graphic has no place in the drawing order, which a depth of -1 marks.
  EXPECT_EQ(outside->depth(), -1);
  // Turning the mask off unclips everything: one batch again.
  viewport->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
  // All three quads share the white texture and now the same lack of clipping, so nothing
  // separates them.
  EXPECT_EQ(Batches(), 1);
  EXPECT_FALSE(outside->culled());
}

TEST_F(BatchingTest, ChangingOneGraphicPatchesItInPlace) {
  std::vector<Image*> images;
  for (int i = 0; i < 20; ++i)
    images.push_back(MakeImage(canvas->transform(), "img", 12.0f * static_cast<float>(i), 0, 10, 10, Color::white()));
  canvas->Refresh();
  // The baseline is read after the first refresh, which builds everything, so later differences
  // come from the test's own changes.
  const int rebuilds = canvas->batcher().fullRebuilds();
  images[7]->SetColor(Color::red());
  canvas->Refresh();
  EXPECT_EQ(canvas->batcher().fullRebuilds(), rebuilds);
  EXPECT_EQ(canvas->batcher().patchedGraphics(), 1);
  // Entries follow the hierarchy here, so index 7 is the recoloured image. Its green channel was
  // full in white and is 0 in red, which proves the new colour reached the shared vertices.
  const CanvasGraphicEntry& e = canvas->batcher().entries()[7];
  EXPECT_EQ(canvas->batcher().vertices()[static_cast<std::size_t>(e.firstVertex)].g, 0);
  // Moving one rebuilds.
  images[3]->rectTransform()->SetAnchoredPosition({500, 500});
  canvas->Refresh();
  EXPECT_EQ(canvas->batcher().fullRebuilds(), rebuilds + 1);
}

TEST_F(CanvasTest, ShadowEffectAddsAShiftedCopyUnderTheMesh) {
  Canvas* canvas = MakeCanvas("Effects");
  Image* image = MakeImage(canvas->transform(), "Shadowed", 0, 0, 10, 10, Color::white());
  auto* shadow = image->gameObject()->AddComponent<Shadow>();
  shadow->effectDistance = {2, -2};
  image->SetVerticesDirty();
  const VertexHelper& mesh = image->mesh();
  // Four vertices and six indices make one quad, and the shadow doubles both. No canvas refresh is
  // needed: marking the vertices dirty is enough for mesh() to show the effect.
  ASSERT_EQ(mesh.currentVertCount(), 8);
  ASSERT_EQ(mesh.currentIndexCount(), 12);
  // The copy's triangles come first, so it draws underneath.
  EXPECT_GE(mesh.indices()[0], 4u);
  // Copied vertices are appended after the original four, although their triangles are put in
  // front. Vertex 4 is therefore vertex 0 moved by the effect distance.
  EXPECT_FLOAT_EQ(mesh.vertices()[4].position.x, mesh.vertices()[0].position.x + 2);
  EXPECT_EQ(mesh.vertices()[4].color.a, 128);
  image->gameObject()->AddComponent<Outline>();
  image->SetVerticesDirty();
  // An outline makes five of every vertex, the mesh itself and four shifted copies. Applied with
  // the shadow this gives 4 * 2 * 5 = 40.
  EXPECT_EQ(image->mesh().currentVertCount(), 8 * 5);
}

TEST_F(CanvasTest, ScreenshotOfPanelsSlicedFrameAndMask) {
  // A 9-slice frame: 12x12 texture, 4-pixel border white, centre grey.
  platform::Image frame = platform::Image::Filled(12, 12, 0xFFFFFFFFu);
  // Paints pixels 4 to 7 on both axes, which leaves a border of four on each side of the 12x12
  // image.
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) std::memcpy(frame.Pixel(x, y), "\x50\x50\x60\xFF", 4);
  // Point filtering keeps border and centre colours from blending when stretched, so the exact
  // comparisons below can hold.
  auto texture = GpuTexture::FromImage("frame", frame, {.filter = TextureFilter::Point});
  auto sprite = Sprite::Create("frame", *texture, Vector4{4, 4, 4, 4});

  Canvas* back = MakeCanvas("Back", 0);
  MakeImage(back->transform(), "Sky", 0, 120, 320, 120, Color(0.2f, 0.4f, 0.8f, 1));
  Image* sliced = MakeImage(back->transform(), "Frame", 20, 20, 140, 80, Color::white());
  sliced->SetSprite(sprite);
  sliced->SetType(ImageType::Sliced);
  RectTransform* viewport = MakeRect(back->transform(), "Viewport", 180, 20, 120, 80);
  viewport->gameObject()->AddComponent<RectMask2D>();
  // Reaches from (140,0) to (240,60) on the canvas, while the viewport begins at (180,20). What
  // remains is (180,20) to (240,60), which is why (190,30) shows orange and (170,10) does not.
  MakeImage(viewport, "Clipped", -40, -20, 100, 60, Color(1, 0.6f, 0, 1));
  // The higher order puts this canvas over the other, so its half-transparent green blends with
  // what lies below.
  Canvas* front = MakeCanvas("Front", 10);
  MakeImage(front->transform(), "Overlay", 140, 60, 60, 60, Color(0, 1, 0, 0.5f));

  platform::Image shot = Render();
  // One call each for the sky, the textured frame, the clipped rectangle and the overlay on its
  // own canvas.
  EXPECT_LE(renderer().drawCalls(), 4);
  // Spot checks that do not depend on the reference file.
  EXPECT_EQ(At(shot, 22, 22), Color32(255, 255, 255, 255));  // frame border
  EXPECT_EQ(At(shot, 90, 60), Color32(0x50, 0x50, 0x60, 255));  // frame centre, stretched
  EXPECT_EQ(At(shot, 190, 30), Color32(255, 153, 0, 255));     // clipped rectangle inside the viewport
  EXPECT_NE(At(shot, 170, 10), Color32(255, 153, 0, 255));     // and cut off outside it
  const auto result = testing::CompareWithReference(shot, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/panels.png",
                                                    CRISP_SCREENSHOT_DIR);
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
}  // namespace crisp::platform::ui

#include "common/AllocationCounter.h"

namespace crisp::platform::ui {
namespace {

class SteadyFrameTest : public UiFixture {};

TEST_F(SteadyFrameTest, ARedrawnFrameWithOneChangeAllocatesNothing) {
  Canvas* canvas = MakeCanvas("Steady");
  std::vector<Image*> images;
  for (int i = 0; i < 30; ++i)
    images.push_back(MakeImage(canvas->transform(), "img", 10.0f * static_cast<float>(i), 0, 8, 8, Color::white()));
  auto* label = MakeRect(canvas->transform(), "Label", 0, 100, 200, 30)->gameObject()->AddComponent<Text>();
  label->SetText("steady");
  InputFeed::MouseMove({5, 5});
  StepFrames(3);
  // Reused storage has to reach its final size before counting, or first-time growth would be
  // taken for a cost of every frame.
  Render();  // meshes, buffers and caches settle
  Render();
  std::size_t allocations = 0;
  for (int i = 0; i < 5; ++i) {
    // The colours alternate so that every round brings a real change. The counter starts
    // afterwards and measures the step and the render alone.
    images[5]->SetColor((i & 1) ? Color::red() : Color::blue());
    testing::AllocationCounter counter;
    StepFrame();  // input latched, event system raycasts the mouse (and patches the canvas)
    renderer().Render(*renderTarget());  // uploads the patched vertices
    allocations += counter.Allocations();
  }
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace crisp::platform::ui
