/*
 * Drives a joystick, a pager, a press-scale effect and a mesh modifier through their public
 * handlers and checks the state and events that come out. The tests build bare objects with Rect,
 * set the component's fields in code and hand in pointer or navigation events made on the spot.
 * Timed behaviour is checked by stepping frames of a chosen length or by advancing the harness
 * clock, so no test waits for real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Library/View/Input/Footer.h"
#include "Library/View/Input/Joystick.h"
#include "Library/View/Input/SpriteRectToUV12.h"
#include "Library/View/Input/UIButtonEffectScale.h"
#include "WindowFixture.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/GpuTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

class InputComponentTest : public WindowFixture {
 protected:
  static platform::GameObject* Rect(const std::string& name, platform::Transform* parent = nullptr) {
    auto* go = platform::GameObject::Create(name);
    auto* rt = go->AddComponent<platform::RectTransform>();
    if (parent != nullptr) rt->SetParent(parent, false);
    return go;
  }
  // The event carries no event system, just an id and a position, so a handler under test can rely
  // on nothing else in it.
  static platform::ui::PointerEventData Pointer(int id, platform::Vector2 at) {
    platform::ui::PointerEventData e(nullptr);
    e.pointerId = id;
    e.position = at;
    return e;
  }
};

TEST_F(InputComponentTest, JoystickAxisIsClampedToItsRadiusAndAZeroRadiusStaysAtTheCentre) {
  struct Case {
    float radius;
    float dragX;
    float axisX;
    float knobX;
  };
  // The axis is the drag divided by the radius, limited to length 1: 100 / 50 is cut to 1 with the
  // knob at 50, and 30 / 50 gives 0.6 with the knob at 30. A radius of 0 leaves both at 0.
  const Case cases[] = {{50, 100, 1.0f, 50}, {50, 30, 0.6f, 30}, {0, 30, 0.0f, 0}};
  for (const Case& c : cases) {
    platform::GameObject* baseGo = Rect("Stick");
    platform::GameObject* knobGo = Rect("Knob", baseGo->transform());
    auto* stick = baseGo->AddComponent<Joystick>();
    stick->background = baseGo->transform()->asRect();
    stick->handle = knobGo->transform()->asRect();
    stick->radius = c.radius;
    stick->CaptureOrigins();
    std::vector<platform::Vector2> moves;
    stick->onMove.AddListener([&](platform::Vector2 a) { moves.push_back(a); });
    // Pressing exactly on the background's own position makes dragX the whole offset from the
    // centre.
    const platform::Vector3 world = baseGo->transform()->position();
    const platform::Vector2 centre{world.x, world.y};
    auto down = Pointer(1, centre);
    stick->OnPointerDown(down);
    auto drag = Pointer(1, {centre.x + c.dragX, centre.y});
    stick->OnDrag(drag);
    StepFrame();
    StepFrame();
    EXPECT_FLOAT_EQ(stick->Axis().x, c.axisX) << c.radius << " " << c.dragX;
    // The drag has no vertical part, so with radius 0 a plain division would be 0 / 0 here, which
    // is NaN.
    EXPECT_FALSE(std::isnan(stick->Axis().y));
    EXPECT_NEAR(stick->handle->anchoredPosition().x, c.knobX, 1e-4f);
    ASSERT_EQ(moves.size(), 2u);  // every frame while held, moved or not
    EXPECT_FLOAT_EQ(moves[0].x, moves[1].x);
    // The listener holds a reference to this pass's moves, so the stick has to go before the
    // vector does.
    platform::Object::DestroyImmediate(baseGo);
  }
}

TEST_F(InputComponentTest, FooterClampsItsPageAndEnablesItsButtons) {
  platform::GameObject* go = Rect("Footer");
  auto* footer = go->AddComponent<Footer>();
  auto* content = Rect("Content", go->transform())->AddComponent<platform::ui::Text>();
  auto* last = Rect("Last", go->transform())->AddComponent<platform::ui::Button>();
  auto* next = Rect("Next", go->transform())->AddComponent<platform::ui::Button>();
  footer->TextContent = content;
  footer->ButtonLast = last;
  footer->ButtonNext = next;
  std::vector<int> raised;
  footer->onValueChanged.AddListener([&](int v) { raised.push_back(v); });
  footer->AddOption("A");
  footer->AddOption("B");
  footer->AddOption("C");
  // From page 0 a step of -1 is clamped back to 0, and the change event is raised all the same,
  // which is the 0 in the list compared below.
  footer->MoveNext(-1, true);
  EXPECT_EQ(footer->value(), 0);
  EXPECT_FALSE(last->interactable());
  EXPECT_TRUE(next->interactable());
  // 0 + 5 is clamped to 2, the last of three options.
  footer->MoveNext(5, true);
  EXPECT_EQ(footer->value(), 2);
  EXPECT_FALSE(next->interactable());
  EXPECT_EQ(content->text(), "C");
  footer->SetValue(1);  // never raises
  EXPECT_EQ(raised, (std::vector<int>{0, 2}));
  // With no pages left there is nowhere to go in either direction, so both buttons end up
  // disabled.
  footer->RemoveAllOptions();
  EXPECT_EQ(content->text(), "");
  EXPECT_FALSE(last->interactable());
  EXPECT_FALSE(next->interactable());
}

TEST_F(InputComponentTest, FooterNavigationIgnoresAMoveWithinAFifthOfASecond) {
  platform::GameObject* go = Rect("Footer");
  auto* footer = go->AddComponent<Footer>();
  footer->options = {"A", "B", "C"};
  platform::ui::AxisEventData right(nullptr);
  right.moveDir = platform::ui::MoveDirection::Right;
  // Starts a full second in, so the first move is accepted even if the time of the last move
  // begins at zero.
  harness().AdvanceRealTime(1);
  footer->OnMove(right);
  harness().AdvanceRealTime(0.1);
  footer->OnMove(right);
  EXPECT_EQ(footer->value(), 1);
  harness().AdvanceRealTime(0.3);
  // This is 0.3 s after the ignored move and 0.4 s after the accepted one, so it counts from
  // whichever of them the interval is measured.
  footer->OnMove(right);
  EXPECT_EQ(footer->value(), 2);
}

TEST_F(InputComponentTest, ButtonScaleShrinksOnPressAndComesBackAfterTheRelease) {
  platform::GameObject* go = Rect("Button");
  auto* effect = go->AddComponent<UIButtonEffectScale>();
  auto e = Pointer(-1, {0, 0});
  effect->OnPointerDown(e);
  StepFrame(0.05);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.95f);
  effect->OnPointerUp(e);
  // The way back takes more than 0.01 s and at most 0.04 s, so this frame lands part way and the
  // next one finishes it.
  StepFrame(0.01);
  EXPECT_LT(go->transform()->localScale().x, 1.0f);
  StepFrame(0.03);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  // Zero durations jump to the end instead of dividing by zero.
  effect->duration = {0, 0};
  effect->OnPointerDown(e);
  StepFrame(0);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.95f);
}

TEST_F(InputComponentTest, SpriteRectangleGoesToTheSecondAndThirdUvChannels) {
  auto texture = std::make_unique<platform::GpuTexture>("atlas", 256, 512);
  platform::GameObject* go = Rect("Icon");
  auto* image = go->AddComponent<platform::ui::Image>();
  // The second channel gets the lower corner, 64 / 256 and 128 / 512, both 0.25. The third gets
  // the upper corner, (64 + 64) / 256 and (128 + 128) / 512, both 0.5.
  image->SetSprite(platform::ui::Sprite::Create("icon", *texture, platform::Rect{64, 128, 64, 128}));
  auto* effect = go->AddComponent<SpriteRectToUV12>();
  platform::ui::VertexHelper vh;
  vh.AddQuad({0, 0}, {10, 10}, {255, 255, 255, 255}, {0, 0}, {1, 1});
  effect->ModifyMesh(vh);
  for (const platform::ui::UIVertex& v : vh.vertices()) {
    EXPECT_FLOAT_EQ(v.uv1.x, 0.25f);
    EXPECT_FLOAT_EQ(v.uv1.y, 0.25f);
    EXPECT_FLOAT_EQ(v.uv2.x, 0.5f);
    EXPECT_FLOAT_EQ(v.uv2.y, 0.5f);
    EXPECT_FLOAT_EQ(v.uv1.z, 0.0f);
  }
  // The texture is a local that dies with this body, before the fixture is torn down, so the image
  // showing it is destroyed first.
  platform::Object::DestroyImmediate(go);
}

}  // namespace
}  // namespace crisp::testing
