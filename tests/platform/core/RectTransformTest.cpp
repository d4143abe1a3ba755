// UI rectangles against their parent rectangle.
#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

namespace crisp::platform {
namespace {

// Checks how a UI rectangle's size and position follow from its anchors, pivot, offsets and
// parent. Each test hangs rectangles below a root canvas of 800 x 600 built in SetUp, changes one
// side of the layout and reads the derived values back. Expected values are compared exactly, so
// the inputs are chosen to give exact results.
class RectTransformTest : public testing::EngineFixture {
 protected:
  RectTransform* Make(const char* name, RectTransform* parent = nullptr) {
    auto* rect = GameObject::Create(name)->AddComponent<RectTransform>();
    // Without a parent the rectangle stays a root, as the canvas does.
    if (parent) rect->SetParent(parent, false);
    return rect;
  }
  void SetUp() override {
    EngineFixture::SetUp();
    canvas = Make("Canvas");
    canvas->SetSizeDelta({800, 600});
  }
  RectTransform* canvas = nullptr;
};

// One row of inputs with its results. The rect is measured from the rectangle's own pivot, and
// localPosition places that pivot relative to the parent's. In TopStretchBand the height is 80
// with the pivot at the top, so the rect's y is -80; the anchor lies at the parent's top edge,
// 300, and the offset of -5 gives 295.
struct RectCase {
  const char* name;
  // Where the anchors are apart, sizeDelta is added to the distance between them: in
  // StretchedWithMargins 800 - 20 = 780 and 600 - 40 = 560.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect rect;
  Vector2 localPosition;
};

// Parent: 800 x 600 centred on its pivot (rect -400, -300, 800, 600).
const RectCase kCases[] = {
    {"CentredFixedSize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
    {"StretchedFullWithZeroOffsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-400, -300, 800, 600}, {0, 0}},
    {"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-390, -280, 780, 560}, {0, 0}},
    {"BottomLeftCornerPivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}, {0, 0, 100, 100}, {-390, -280}},
    {"TopStretchBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 80}, {-400, -80, 800, 80}, {0, 295}},
    {"PivotTopRight", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}, {-200, -100, 200, 100}, {400, 300}},
};

class RectCases : public RectTransformTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectCases, RectAndLocalPositionFollowAnchors) {
  const RectCase& c = GetParam();
  RectTransform* r = Make("r", canvas);
  r->SetAnchorMin(c.anchorMin);
  r->SetAnchorMax(c.anchorMax);
  r->SetPivot(c.pivot);
  r->SetSizeDelta(c.sizeDelta);
  r->SetAnchoredPosition(c.anchoredPosition);
  EXPECT_EQ(r->rect(), c.rect);
  EXPECT_EQ(Vector2(r->localPosition()), c.localPosition);
}

INSTANTIATE_TEST_SUITE_P(Anchors, RectCases, ::testing::ValuesIn(kCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(RectTransformTest, OffsetsSetOneCornerAndKeepTheOther) {
  RectTransform* r = Make("r", canvas);
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetOffsetMin({10, 20});
  // Moves the upper right corner and must leave the lower left where it was. The width is 800 - 10
  // - 30 = 760 and the height 600 - 20 - 40 = 540; sizeDelta is offsetMax minus offsetMin, here
  // (-40, -60).
  r->SetOffsetMax({-30, -40});
  EXPECT_EQ(r->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(r->offsetMax(), (Vector2{-30, -40}));
  EXPECT_EQ(r->rect().size(), (Vector2{760, 540}));
  EXPECT_EQ(r->sizeDelta(), (Vector2{-40, -60}));
  r->SetOffsetMin({0, 0});
  r->SetOffsetMax({0, 0});
  EXPECT_EQ(r->rect().size(), (Vector2{800, 600}));
  EXPECT_EQ(r->anchoredPosition(), Vector2::zero());
}

TEST_F(RectTransformTest, ChildrenFollowWhenTheParentResizes) {
  RectTransform* panel = Make("panel", canvas);
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetSizeDelta({0, 0});
  RectTransform* corner = Make("corner", panel);
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  EXPECT_EQ(Vector2(corner->localPosition()), (Vector2{400, 300}));
  // Only the canvas is changed. The new size must pass through the stretched panel to the corner,
  // which moves to half of it, (500, 250).
  canvas->SetSizeDelta({1000, 500});
  EXPECT_EQ(panel->rect().size(), (Vector2{1000, 500}));
  EXPECT_EQ(Vector2(corner->localPosition()), (Vector2{500, 250}));
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionStayInStep) {
  RectTransform* r = Make("r", canvas);
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({0, 0});
  // The anchor is the parent's lower left corner at (-400, -300), so the anchored position is
  // (-300 + 400, -200 + 300) = (100, 100). The z value passes through unchanged.
  r->SetLocalPosition({-300, -200, 7});
  EXPECT_EQ(r->anchoredPosition(), (Vector2{100, 100}));
  EXPECT_EQ(r->anchoredPosition3D(), (Vector3{100, 100, 7}));
  r->SetAnchoredPosition3D({0, 0, 1});
  EXPECT_EQ(r->localPosition(), (Vector3{-400, -300, 1}));
}

TEST_F(RectTransformTest, PromotingKeepsHierarchyAndWorldCornersUseTheMatrix) {
  auto* go = GameObject::Create("plain");
  Transform* child = GameObject::Create("child")->transform();
  child->SetParent(go->transform());
  go->transform()->SetParent(canvas, false);
  // Adding a RectTransform replaces the plain Transform with a new object, so pointers to the old
  // one go stale, while parent and child links must carry over.
  WeakRef<Transform> old = go->transform();
  auto* rect = go->AddComponent<RectTransform>();
  EXPECT_TRUE(old.gone());
  EXPECT_EQ(go->transform(), rect);
  EXPECT_TRUE(rect->isRect());
  EXPECT_EQ(child->parent(), rect);
  EXPECT_EQ(rect->parent(), canvas);
  EXPECT_EQ(canvas->GetChild(0), rect);
  EXPECT_EQ(go->AddComponent<RectTransform>(), rect);

  rect->SetSizeDelta({100, 50});
  // The rectangle is centred on the canvas, so its centre moves to (400, 300). Half of 100 x 50 on
  // either side gives the opposite corners (350, 275) and (450, 325).
  canvas->SetLocalPosition({400, 300, 0});
  Vector3 corners[4];
  rect->GetWorldCorners(corners);
  EXPECT_EQ(corners[0], (Vector3{350, 275, 0}));
  EXPECT_EQ(corners[2], (Vector3{450, 325, 0}));
}

}  // namespace
}  // namespace crisp::platform
