/*
 * Drives widget views with simulated clicks, touches, typing and value changes, and checks which
 * handlers of the enclosing window run and in what order. The window tests write a template, open
 * it through the window manager and step a frame so that the widgets connect; widgets added by
 * code need a further frame before input reaches them. Input then travels from the event system to
 * the platform component, to its view, and up to the probe window, which appends lines to the
 * shared `trace` that the expectations compare. The last test opens no window and checks how a
 * binding looks up its members by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/UiRect.h"
#include "Library/View/ViewBinding.h"
#include "Library/View/ViewButton.h"
#include "Library/View/ViewDropdown.h"
#include "Library/View/ViewGameObject.h"
#include "Library/View/ViewInputComponents.h"
#include "Library/View/ViewInputField.h"
#include "Library/View/ViewSlider.h"
#include "Library/View/ViewToggle.h"
#include "ProbeWindows.h"
#include "WindowFixture.h"
#include "common/LogCapture.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

using Lines = std::vector<std::string>;

// Tests refer to the window class by the string "WinProbe", so the probe classes are registered in
// SetUp, before a test can open one. The fatal-failure check is needed because a failed ASSERT in
// the base SetUp returns from that function alone and would otherwise let this one run on.
class WidgetViewTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterProbeWindows();
  }
  // Opens the window and steps a frame so its widgets connect.
  WinProbe* OpenProbe(const std::string& path) {
    // Clearing the trace after the frame drops what opening itself recorded, so a test compares
    // just the lines its own input causes. The result is null when the window did not open or is
    // of another class.
    windows->OpenWindow(path);
    StepFrame();
    trace.clear();
    return dynamic_cast<WinProbe*>(windows->GetWindow(path));
  }
  // A widget rectangle with an image under `parent`, lower-left corner at (x, y).
  static platform::GameObject* Widget(platform::Transform* parent, const std::string& name, float x, float y, float w,
                                      float h) {
    platform::GameObject* go = testing::MakeCornerRect(parent, name, x, y, w, h)->gameObject();
    // The image is the graphic that pointer raycasts hit; without one a click at the widget's
    // place would find nothing to press.
    go->AddComponent<platform::ui::Image>();
    return go;
  }
};

TEST_F(WidgetViewTest, AClickClimbsThroughEnclosingViewsToTheWindowsHandler) {
  // Button inside a plain view inside the window; only the window has the handler.
  WriteWindow("UI/Window/WinA", "WinProbe", nlohmann::json::object(),
              {Rect("Panel", 0, 0, 320, 240, {{{"type", "ViewGameObject"}}},
                    {Rect("Sure", 100, 100, 80, 30,
                          {{{"type", "Image"}}, {{"type", "Button"}},
                           {{"type", "ViewButton"}, {"fields", {{"FunOnBtnClick", "OnButtonClickSure"}}}}}),
                     Rect("Quiet", 200, 100, 80, 30, {{{"type", "Image"}}, {{"type", "Button"}}, {{"type", "ViewButton"}}})})});
  // Capturing starts before the window opens, so the zero count at the end covers the connecting
  // of the widgets as well as both clicks.
  LogCapture log;
  OpenProbe("UI/Window/WinA");
  // Sure spans x 100 to 180 and y 100 to 130, so (140, 115) is its centre. Quiet starts at x 200,
  // which puts its centre at (240, 115).
  Click({140, 115});
  // "OnPlayButtonSound" came first and, unhandled, was dropped without a word.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA OnButtonClickSure Sure"}));
  Click({240, 115});  // an empty FunOnBtnClick raises only the sound event
  // The trace is not cleared between the clicks, so an unchanged single line shows that the second
  // click added nothing.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA OnButtonClickSure Sure"}));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(WidgetViewTest, ADestroyedViewIsDisconnectedFromItsComponent) {
  // The comma expression opens the window first and then yields the result of GetWindow, all
  // before a template exists. The cast of a null pointer is null, which the assertion expects.
  WinProbe* window = dynamic_cast<WinProbe*>((windows->OpenWindow("UI/Window/WinA"), windows->GetWindow("UI/Window/WinA")));
  ASSERT_EQ(window, nullptr);  // not written yet: refused
  WriteWindow("UI/Window/WinA", "WinProbe");
  window = OpenProbe("UI/Window/WinA");
  ASSERT_NE(window, nullptr);
  platform::GameObject* go = Widget(window->transform(), "Sure", 100, 100, 80, 30);
  auto* button = go->AddComponent<platform::ui::Button>();
  auto* view = go->AddComponent<ViewButton>();
  view->FunOnBtnClick = "OnButtonClickSure";
  // The view attaches its listener during this frame, which is why the count is read after it and
  // not straight after AddComponent.
  StepFrame();
  EXPECT_EQ(button->onClick.listenerCount(), 1);
  // Destroys the view at once and not at the end of the frame, so the listener count can be
  // checked on the next line. The button itself stays alive and clickable.
  platform::Object::DestroyImmediate(view);
  EXPECT_EQ(button->onClick.listenerCount(), 0);
  Click({140, 115});  // would call into the freed view without the disconnect
  EXPECT_TRUE(trace.empty());
}

TEST_F(WidgetViewTest, AViewWithoutItsComponentLogsAnErrorInsteadOfFailing) {
  WriteWindow("UI/Window/WinA", "WinProbe");
  WinProbe* window = OpenProbe("UI/Window/WinA");
  LogCapture log;
  platform::GameObject* go = Widget(window->transform(), "Bare", 0, 0, 10, 10);
  // No platform Slider sits beside the view, so connecting has nothing to listen to. The test
  // passes if the frame completes and the error text is logged.
  go->AddComponent<ViewSlider>();
  StepFrame();
  EXPECT_TRUE(log.ContainsPart("ViewSlider has no"));
}

// Four widgets share the handler name "OnValue", and the widget's name in the trace line tells
// them apart. The toggle and the dropdown put an OnSound line before their value, while the slider
// and the footer are expected to raise the value alone.
TEST_F(WidgetViewTest, ValueWidgetsRaiseTheirSoundThenTheirEventWithTheValue) {
  WriteWindow("UI/Window/WinA", "WinProbe");
  WinProbe* window = OpenProbe("UI/Window/WinA");
  platform::Transform* root = window->transform();

  platform::GameObject* toggleGo = Widget(root, "Sound", 10, 10, 20, 20);
  auto* toggle = toggleGo->AddComponent<platform::ui::Toggle>();
  // Starts the toggle as on without raising an event, so that SetIsOn(false) below is a real
  // change and reports "false".
  toggle->SetIsOnWithoutNotify(true);
  toggleGo->AddComponent<ViewToggle>()->FunOnToggleValueChange = "OnValue";

  platform::GameObject* sliderGo = Widget(root, "Volume", 10, 40, 100, 10);
  auto* slider = sliderGo->AddComponent<platform::ui::Slider>();
  sliderGo->AddComponent<ViewSlider>()->FunOnSliderValueChange = "OnValue";

  platform::GameObject* dropGo = Widget(root, "Quality", 10, 60, 100, 20);
  auto* dropdown = dropGo->AddComponent<platform::ui::Dropdown>();
  dropdown->AddOptions({"Low", "Mid", "High"});
  dropGo->AddComponent<ViewDropdown>()->FunOnDropdownValueChange = "OnValue";

  platform::GameObject* footerGo = Widget(root, "Pages", 10, 90, 100, 20);
  auto* footer = footerGo->AddComponent<Footer>();
  footer->options = {"A", "B", "C"};
  auto* footerView = footerGo->AddComponent<ViewFooter>();
  footerView->FunOnFooterValueChange = "OnValue";
  StepFrame();

  toggle->SetIsOn(false);
  slider->SetValue(0.25f);
  // Index 2 is "High", the last of the three options; the trace carries the index and not the
  // label.
  dropdown->SetValue(2);
  footer->MoveNext(1, true);
  // The footer goes from 0 to 1 and reports it, moves to 2 in silence while events are disabled,
  // then steps back to 1 and reports again. That is why "Pages 1" is expected twice and "Pages 2"
  // not at all.
  footerView->DisableEvent();
  footer->MoveNext(1, true);
  footerView->EnableEvent();
  footer->MoveNext(-1, true);
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA OnSound Sound", "UI/Window/WinA OnValue Sound false",
                          "UI/Window/WinA OnValue Volume 0.250000", "UI/Window/WinA OnSound Quality",
                          "UI/Window/WinA OnValue Quality 2", "UI/Window/WinA OnValue Pages 1",
                          "UI/Window/WinA OnValue Pages 1"}));
}

TEST_F(WidgetViewTest, TypingIntoAnInputFieldRaisesEachChangeAndTheSubmitOnLeaving) {
  WriteWindow("UI/Window/WinA", "WinProbe");
  WinProbe* window = OpenProbe("UI/Window/WinA");
  platform::GameObject* fieldGo = Widget(window->transform(), "Name", 50, 100, 150, 30);
  auto* field = fieldGo->AddComponent<platform::ui::InputField>();
  platform::GameObject* labelGo = Widget(fieldGo->transform(), "Text", 0, 0, 150, 30);
  // Widget put an image on the label's object. It is removed before the Text is added, so that the
  // object carries a single graphic.
  platform::Object::DestroyImmediate(labelGo->GetComponent<platform::ui::Image>());
  field->SetTextComponent(labelGo->AddComponent<platform::ui::Text>());
  auto* view = fieldGo->AddComponent<ViewInputField>();
  // Change and submit go to the same handler. The trace therefore ends with 'ab' twice: once for
  // the second letter and once for the submit.
  view->FunOnTextChange = "OnValue";
  view->FunOnSubmit = "OnValue";
  StepFrame();
  // The field spans x 50 to 200 and y 100 to 130, so this click lands inside it and starts the
  // editing. The letters are fed one per frame to make two separate changes.
  Click({100, 115});
  platform::InputFeed::Text("a");
  StepFrame();
  platform::InputFeed::Text("b");
  StepFrame();
  Click({300, 10});  // leaving the field ends the editing
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA OnValue Name 'a'", "UI/Window/WinA OnValue Name 'ab'",
                          "UI/Window/WinA OnValue Name 'ab'"}));
}

TEST_F(WidgetViewTest, AJoystickRaisesBeginEveryFrameMovesAndEndThroughItsView) {
  WriteWindow("UI/Window/WinA", "WinProbe");
  WinProbe* window = OpenProbe("UI/Window/WinA");
  platform::GameObject* stickGo = Widget(window->transform(), "Stick", 150, 100, 100, 100);
  stickGo->transform()->asRect()->SetPivot({0.5f, 0.5f});  // centred on (150, 100)
  platform::GameObject* knobGo = Widget(stickGo->transform(), "Knob", 0, 0, 20, 20);
  auto* knob = knobGo->transform()->asRect();
  // With anchors and pivot in the middle, the knob's anchoredPosition is its offset from the
  // stick's centre: 0 at rest and 50 at full deflection. The position is set last, once the
  // anchors it is measured from are in place.
  knob->SetAnchorMin({0.5f, 0.5f});
  knob->SetAnchorMax({0.5f, 0.5f});
  knob->SetPivot({0.5f, 0.5f});
  knob->SetAnchoredPosition({0, 0});
  // The knob lies over the stick's centre, where the first touch begins. Turned off as a raycast
  // target, it lets the touch through to the stick.
  knob->gameObject()->GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
  auto* stick = stickGo->AddComponent<Joystick>();
  stick->background = stickGo->transform()->asRect();
  stick->handle = knob;
  // Called once the background and handle are assigned and the knob is in its rest position.
  stick->CaptureOrigins();
  stickGo->AddComponent<ViewJoystick>();
  StepFrame();
  trace.clear();
  platform::InputFeed::TouchBegin(3, {150, 100});
  StepFrame();
  platform::InputFeed::TouchMove(3, {250, 100});  // 100 right of the centre, radius 50
  StepFrame();
  StepFrame();
  // The finger is twice the radius away, 100 against 50, so the axis is held at 1 and not 2, and
  // the knob stops at the rim.
  EXPECT_FLOAT_EQ(stick->Axis().x, 1.0f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 50.0f);
  // With its pivot centred the stick covers x 100 to 200 and y 50 to 150, so (120, 60) does touch
  // it. The axis stays at 1 because finger 3 still holds the stick.
  platform::InputFeed::TouchBegin(4, {120, 60});  // a second finger on the held stick is ignored
  platform::InputFeed::TouchMove(4, {100, 60});
  StepFrame();
  EXPECT_FLOAT_EQ(stick->Axis().x, 1.0f);
  platform::InputFeed::TouchEnd(4, {100, 60});
  StepFrame();
  EXPECT_TRUE(stick->draging);  // the other finger's release does not end it
  platform::InputFeed::TouchEnd(3, {250, 100});
  StepFrame();
  EXPECT_FALSE(stick->draging);
  // Guards front() and back() against an empty trace. The exact count is left open because a held
  // stick reports on each frame; what matters is a zero at the start, a full deflection in between
  // and a zero at the end.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace.front(), "UI/Window/WinA OnStick Stick 0.000000,0.000000");
  EXPECT_EQ(trace.back(), "UI/Window/WinA OnStick Stick 0.000000,0.000000");
  EXPECT_NE(std::find(trace.begin(), trace.end(), "UI/Window/WinA OnStick Stick 1.000000,0.000000"), trace.end());
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 0.0f);
}

}  // namespace
}  // namespace crisp::testing

namespace crisp::testing {
namespace {

// Offers the same button pointer twice, as a plain field and through a getter, so the test can
// tell field lookup from property lookup.
struct BindingProbe : ViewBinding {
  explicit BindingProbe(platform::GameObject* go) : ViewBinding(go) {}
  platform::ui::Button* buttonSure = nullptr;
  platform::ui::Button* ButtonProperty() const { return buttonSure; }
  int count = 3;
};

// Get checks the requested type against the declared one and returns null on a mismatch or an
// unknown name. The index operator looks at properties alone, so the same button is found as
// "buttonProperty" but not as "buttonSure".
TEST_F(WidgetViewTest, BindingsReadTheirRegisteredFieldsAndPropertiesByName) {
  platform::Reflect<BindingProbe>("BindingProbe")
      .Field<&BindingProbe::buttonSure>("buttonSure")
      .Field<&BindingProbe::count>("count")
      .Property<&BindingProbe::ButtonProperty>("buttonProperty");
  auto* go = platform::GameObject::Create("Root");
  BindingProbe binding(go);
  binding.buttonSure = Widget(go->transform(), "Sure", 0, 0, 10, 10)->AddComponent<platform::ui::Button>();
  EXPECT_EQ(binding.Get<platform::ui::Button>("buttonSure"), binding.buttonSure);
  EXPECT_EQ(binding.Get<platform::ui::Selectable>("buttonSure"), binding.buttonSure);  // a base of the declared type
  EXPECT_EQ(binding.Get<platform::ui::Toggle>("buttonSure"), nullptr);
  EXPECT_EQ(binding.Get<platform::ui::Button>("missing"), nullptr);
  EXPECT_EQ(binding["buttonProperty"], binding.buttonSure);
  EXPECT_EQ(binding["buttonSure"], nullptr);  // a field, not a property
  EXPECT_EQ(binding.transform, go->transform());
}

}  // namespace
}  // namespace crisp::testing
