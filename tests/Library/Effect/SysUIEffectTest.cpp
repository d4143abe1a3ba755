// The UI-effect service: sorting relative to the canvas, clipping by the nearest rectangular mask,
// pooling, with real templates from bundles.
#include <gtest/gtest.h>

#include <limits>

#include "common/UiRect.h"
#include "EffectFixture.h"
#include "Library/Effect/UIEffectAdapter.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/Screen.h"
#include "platform/render/ShaderIds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask2D.h"

namespace crisp::testing {
namespace {

using namespace platform;
using platform::ui::Canvas;
using platform::ui::RectMask2D;

// A canvas of order 10 holds a masked panel with a slot inside it, and beside the panel a
// rectangle that no mask covers. Tests choose clipping or none by the parent they play under, and
// read the results from the renderers.
class SysUIEffectTest : public EffectFixture {
 protected:
  void SetUp() override {
    EffectFixture::SetUp();
    // The size is fixed before the canvas is created, because the rectangle checks count on an
    // unscaled canvas.
    Screen::SetSize(320, 240);
    effects = SysUIEffect::Instance();
    canvas = GameObject::CreateWith<Canvas>("Canvas");
    canvas->SetSortingOrder(10);
    panel = MakeRect(canvas->transform(), "Panel", 20, 20, 100, 80);
    mask = panel->gameObject()->AddComponent<RectMask2D>();
    slot = MakeRect(panel, "Slot", 10, 10, 20, 20);
    outside = MakeRect(canvas->transform(), "Outside", 200, 20, 40, 40);
  }
  static RectTransform* MakeRect(Transform* parent, const std::string& name, float x, float y, float w, float h) {
    return testing::MakeCornerRect(parent, name, x, y, w, h);
  }
  // Plays an endless star, so only a limit or an explicit call ends it. The order is an offset to
  // the canvas's own and not an absolute value.
  std::shared_ptr<UIEffectInstance> Star(Transform* parent, int order, bool clip, int maxCount = -1) {
    return effects->PlayAttach(kStar, parent, {}, {}, Vector3::one(), -1, order, clip, maxCount);
  }
  // Reads what was really applied to each renderer. The star has two of them, hence the pairs in
  // the expectations.
  static std::vector<int> SortingOrders(const UIEffectInstance& instance) {
    std::vector<int> orders;
    for (auto& r : instance.renderers()) orders.push_back(r->sortingOrder);
    return orders;
  }
  // Returns false when no rectangle was ever written, which tells an unclipped renderer from one
  // holding an unlimited rectangle.
  static bool ClipRectOf(const Renderer& renderer, Vector4& out) {
    return renderer.propertyBlock().TryGetVector(ShaderIds::PropertyToID("_ClipRect"), out);
  }

  SysUIEffect* effects = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
  RectMask2D* mask = nullptr;
  RectTransform* slot = nullptr;
  RectTransform* outside = nullptr;
};

TEST_F(SysUIEffectTest, AnEffectSortsAtItsOrderAboveTheCanvasAndFollowsTheCanvas) {
  auto instance = Star(slot, 2, false);
  GameObject* go = instance->gameObject();
  EXPECT_EQ(go->name(), "UIEffectInstance");
  EXPECT_EQ(go->transform()->parent(), slot);
  ASSERT_NE(instance->attach(), nullptr);
  EXPECT_EQ(instance->attach()->layer(), UIEffectInstance::UILayer);
  // The layer has to reach the children of the clone as well, not just its root.
  EXPECT_EQ(instance->attach()->transform()->Find("Sub")->gameObject()->layer(), UIEffectInstance::UILayer);
  auto* adapter = go->GetComponent<UIEffectAdapter>();
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->instance(), instance);
  EXPECT_EQ(adapter->canvas(), canvas);
  // Canvas order 10 plus the effect's own 2 gives 12 on both renderers.
  EXPECT_EQ(SortingOrders(*instance), (std::vector<int>{12, 12}));
  canvas->SetSortingOrder(20);
  // The new canvas order is picked up during a frame. The adapter stores the canvas's 20 without
  // the offset, while the renderers get 20 + 2 = 22.
  StepFrame();
  EXPECT_EQ(adapter->sortingOrder, 20);
  EXPECT_EQ(SortingOrders(*instance), (std::vector<int>{22, 22}));
}

TEST_F(SysUIEffectTest, AClippedEffectTakesTheMaskRectangleInWorldSpace) {
  auto instance = Star(slot, 0, true);
  auto* adapter = instance->gameObject()->GetComponent<UIEffectAdapter>();
  EXPECT_EQ(adapter->parentMask(), mask);
  ASSERT_EQ(mask->clippables().size(), 1u);
  canvas->Refresh();  // the mask hands out its rectangle
  bool valid = false;
  const Rect rect = mask->canvasRect(&valid);
  ASSERT_TRUE(valid);
  // The mask reports its rectangle in canvas space but the renderers need world space, so both
  // corners go through the canvas's matrix. The clip vector holds the low corner in x and y and
  // the high corner in z and w.
  const Matrix4x4 toWorld = canvas->transform()->localToWorldMatrix();
  const Vector3 low = toWorld.MultiplyPoint3x4({rect.xMin(), rect.yMin(), 0});
  const Vector3 high = toWorld.MultiplyPoint3x4({rect.xMax(), rect.yMax(), 0});
  for (auto& r : instance->renderers()) {
    Vector4 clip;
    ASSERT_TRUE(ClipRectOf(*r, clip));
    EXPECT_NEAR(clip.x, low.x, 1e-3f);
    EXPECT_NEAR(clip.y, low.y, 1e-3f);
    EXPECT_NEAR(clip.z, high.x, 1e-3f);
    EXPECT_NEAR(clip.w, high.y, 1e-3f);
  }
  EXPECT_NEAR(high.x - low.x, 100, 1e-3f);  // the panel's size: the canvas is unscaled here

  // The property is not removed but opened to the whole float range, so a rectangle written
  // earlier cannot go on clipping.
  adapter->SetClipRect({}, false);  // no valid rectangle: nothing is clipped
  Vector4 open;
  ASSERT_TRUE(ClipRectOf(*instance->renderers()[0], open));
  EXPECT_EQ(open.x, -std::numeric_limits<float>::max());
  EXPECT_EQ(open.w, std::numeric_limits<float>::max());

  // No frame is stepped here: the change of parent itself must take the adapter off the mask's
  // list and clear its reference.
  instance->transform()->SetParent(outside, false);  // out of the mask's hierarchy
  EXPECT_TRUE(mask->clippables().empty());
  EXPECT_EQ(adapter->parentMask(), nullptr);
}

TEST_F(SysUIEffectTest, AnUnclippedEffectNeverRegistersOrWritesAClipRectangle) {
  auto instance = Star(slot, 0, false);
  // The slot does lie under the mask, so this refresh would hand the effect a rectangle if it had
  // registered.
  canvas->Refresh();
  EXPECT_TRUE(mask->clippables().empty());
  for (auto& r : instance->renderers()) {
    Vector4 clip;
    EXPECT_FALSE(ClipRectOf(*r, clip));
  }
}

// The pooled instance still carries order 2 and clipping from its first play. The second play has
// to overwrite both: 10 + 5 = 15, and clip off.
TEST_F(SysUIEffectTest, AReusedInstanceUsesTheOrderAndClipOfItsNewPlay) {
  auto first = Star(slot, 2, true);
  first->Destroy();
  EXPECT_EQ(effects->pool().Count(), 1);
  auto second = Star(outside, 5, false);
  ASSERT_EQ(second.get(), first.get());
  EXPECT_EQ(second->transform()->parent(), outside);
  EXPECT_EQ(SortingOrders(*second), (std::vector<int>{15, 15}));
  EXPECT_FALSE(second->gameObject()->GetComponent<UIEffectAdapter>()->clip);
}

TEST_F(SysUIEffectTest, AFourthPlayUnderALimitOfThreePoolsTheOldest) {
  std::vector<std::shared_ptr<UIEffectInstance>> played;
  for (int i = 0; i < 4; ++i) played.push_back(Star(slot, 0, false, 3));
  EXPECT_EQ(effects->instances().Count(), 3);
  ASSERT_EQ(effects->pool().Count(), 1);
  EXPECT_EQ(effects->pool()[0], played[0].get());
  EXPECT_FALSE(played[0]->gameObject()->activeSelf());
  // The pooled star must leave the slot, or it would stay part of the panel's hierarchy and go
  // away with it.
  EXPECT_EQ(played[0]->transform()->parent(), effects->transform());
}

// The order is relative to a canvas, so with none above it the 4 is dropped and the renderers stay
// at 0. A rectangle in canvas space cannot be converted to world space either, so even a valid one
// is not written.
TEST_F(SysUIEffectTest, WithoutACanvasNoOrderIsAppliedAndClipRectanglesAreIgnored) {
  GameObject* loose = GameObject::Create("Loose");
  auto instance = effects->PlayAttach(kStar, loose->transform(), {}, {}, Vector3::one(), 1, 4, true);
  auto* adapter = instance->gameObject()->GetComponent<UIEffectAdapter>();
  EXPECT_EQ(adapter->canvas(), nullptr);
  EXPECT_EQ(SortingOrders(*instance), (std::vector<int>{0, 0}));
  adapter->SetClipRect(Rect(0, 0, 10, 10), true);
  Vector4 clip;
  EXPECT_FALSE(ClipRectOf(*instance->renderers()[0], clip));
  // Two frames of 0.5 reach the duration of 1.
  StepFrames(2, 0.5);
  EXPECT_EQ(effects->instances().Count(), 0) << "it still plays its duration";
}

TEST_F(SysUIEffectTest, AnAsynchronousPlayBindsWithTheStoredOrderAndClipWhenTheTemplateArrives) {
  auto instance = effects->PlayAttachAsync(kStar, slot, {}, {}, Vector3::one(), -1, 3, true);
  // The adapter is added only with the template, so until then the instance itself must hold the
  // order and the clip flag. After the arrival the order is 10 + 3 = 13.
  EXPECT_EQ(instance->gameObject()->GetComponent<UIEffectAdapter>(), nullptr);
  StepUntilDone([&] { return instance->attach() != nullptr; });
  auto* adapter = instance->gameObject()->GetComponent<UIEffectAdapter>();
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(SortingOrders(*instance), (std::vector<int>{13, 13}));
  EXPECT_EQ(adapter->parentMask(), mask);
}

TEST_F(SysUIEffectTest, DestroyingTheAdapterUnregistersItFromItsMask) {
  auto instance = Star(slot, 0, true);
  ASSERT_EQ(mask->clippables().size(), 1u);
  // The immediate form removes the object within the call, so the mask must have dropped the
  // adapter before any frame runs. A stale entry would leave it with a pointer to a destroyed
  // component.
  Object::DestroyImmediate(instance->gameObject());
  EXPECT_TRUE(mask->clippables().empty());
  // The service notices the missing object at its next update and drops the instance without
  // pooling it.
  StepFrame();
  EXPECT_EQ(effects->instances().Count(), 0);
  EXPECT_EQ(effects->pool().Count(), 0);
}

}  // namespace
}  // namespace crisp::testing
