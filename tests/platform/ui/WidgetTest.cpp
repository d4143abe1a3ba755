/*
 * Drives the UI widgets with fed input and checks what they report after frames have been stepped.
 * A test places widgets on a screen-sized canvas, feeds mouse, touch, key or gamepad events
 * through InputFeed, steps frames so that the event system handles them, then reads listener
 * results and widget state. Fed input is checked only after a step, so the order is feed, step,
 * expect. Rectangles are given as x, y, width and height with y growing upwards, which lets click
 * positions be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "common/Screenshot.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace crisp::platform::ui {
namespace {

// Screen points are canvas points here: the canvases are unscaled and screen-sized.
class WidgetTest : public UiFixture {
 protected:
  // A fatal failure in the base SetUp returns only from that function, so it has to be checked
  // here before a canvas is made on a half-built fixture.
  void SetUp() override {
    UiFixture::SetUp();
    if (HasFatalFailure()) return;
    canvas = MakeCanvas("Widgets");
  }
  // Puts an Image on the new object first and then adds T beside it, so the widget has a graphic
  // to draw and to be hit by the pointer. Without a parent the widget goes directly on the
  // fixture's canvas. The returned pointer is not owned by the caller.
  template <class T>
  T* Widget(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr) {
    Image* image = MakeImage(parent ? parent : canvas->transform(), name, x, y, w, h, Color::white());
    return image->gameObject()->AddComponent<T>();
  }
  // Steps two frames before returning, so a caller can check the outcome of the click straight
  // away.
  void Click(Vector2 at) {
    InputFeed::MouseClick(at);
    StepFrames(2);
  }
  // Null until SetUp has run; Widget dereferences it when no parent is given.
  Canvas* canvas = nullptr;
};

TEST_F(WidgetTest, ButtonClicksOnlyWhileInteractableAndListenersRepeat) {
  auto* button = Widget<Button>("Ok", 10, 10, 80, 30);
  int clicks = 0;
  // The two listeners do the same thing, so the returned id is what tells them apart. Removing the
  // first leaves one: the count goes up by 2 for the first click and by 1 for the second, giving
  // 3.
  const ListenerId first = button->onClick.AddListener([&] { ++clicks; });
  button->onClick.AddListener([&] { ++clicks; });  // the same kind of listener again: called twice
  Click({50, 25});
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(button->onClick.RemoveListener(first));
  Click({50, 25});
  EXPECT_EQ(clicks, 3);
  Click({150, 25});  // beside it
  EXPECT_EQ(clicks, 3);
  button->SetInteractable(false);
  Click({50, 25});
  EXPECT_EQ(clicks, 3);
  // Pressed, dragged off and released elsewhere: no click.
  button->SetInteractable(true);
  // The press gets a frame of its own so that the button really becomes pressed. The move away and
  // the release then arrive together in a later frame, and the release point at 200, 200 decides
  // that there is no click.
  InputFeed::MouseMove({50, 25});
  InputFeed::MouseButton(0, true);
  StepFrame();
  InputFeed::MouseMove({200, 200});
  InputFeed::MouseButton(0, false);
  StepFrames(2);
  EXPECT_EQ(clicks, 3);
}

// The fade is read from the graphic's cross-fade colour, not from its own colour. Ten frames are
// about 0.17 seconds at sixty frames a second, longer than the 0.1 second fade, so the colour must
// have arrived at pressedColor.
TEST_F(WidgetTest, PressedStateFadesInOverRealTime) {
  auto* button = Widget<Button>("Tinted", 10, 10, 80, 30);
  button->colors.fadeDuration = 0.1f;
  Graphic* g = button->targetGraphic();
  ASSERT_NE(g, nullptr);
  InputFeed::MouseMove({50, 25});
  InputFeed::MouseButton(0, true);
  StepFrame();  // pressed this frame: the fade starts
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  StepFrames(10);
  EXPECT_NEAR(g->crossFadeColor().r, button->colors.pressedColor.r, 1e-3f);
  InputFeed::MouseButton(0, false);
  StepFrames(10);
  EXPECT_NE(button->currentSelectionState(), SelectionState::Pressed);
}

// Two buttons cover the same square on two canvases, and each click at 50, 50 may reach only one
// of them. The counters run through the whole test, so a step that should not reach the upper
// button is checked by its count staying at 1.
TEST_F(WidgetTest, RaycastsGoToTheTopCanvasAndThroughDisabledRaycasters) {
  Canvas* top = MakeCanvas("Top", 5);
  auto* lower = Widget<Button>("Lower", 0, 0, 100, 100);
  Image* upperImage = MakeImage(top->transform(), "Upper", 0, 0, 100, 100, Color::red());
  auto* upper = upperImage->gameObject()->AddComponent<Button>();
  int lowerClicks = 0, upperClicks = 0;
  lower->onClick.AddListener([&] { ++lowerClicks; });
  upper->onClick.AddListener([&] { ++upperClicks; });
  Click({50, 50});
  EXPECT_EQ(upperClicks, 1);
  EXPECT_EQ(lowerClicks, 0);
  // Lower sorting order than the other: now the first canvas is on top.
  top->SetSortingOrder(-5);
  Click({50, 50});
  EXPECT_EQ(lowerClicks, 1);
  // Back on top, but deaf: visible yet clicks pass through.
  top->SetSortingOrder(5);
  top->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  Click({50, 50});
  EXPECT_EQ(lowerClicks, 2);
  EXPECT_EQ(upperClicks, 1);
  // A graphic that is not a raycast target does not catch the pointer either.
  top->GetComponent<GraphicRaycaster>()->SetEnabled(true);
  upperImage->SetRaycastTarget(false);
  Click({50, 50});
  EXPECT_EQ(lowerClicks, 3);
}

// The square has a half side of 30, so turned by 45 degrees its corners lie about 42.4 from the
// centre. A point is inside when its x and y distances from the centre add up to no more than
// that: 104, 104 gives 26 + 26 = 52 and misses, while 130, 165 gives 35 and hits, although it lies
// above the unturned top edge at 160.
TEST_F(WidgetTest, RotatedButtonsAreHitOnlyInsideTheirRectangle) {
  auto* button = Widget<Button>("Diamond", 100, 100, 60, 60);
  // The pivot is both the point that the anchored position places and the point the rotation turns
  // about. With the pivot in the middle, 100 + 60 / 2 = 130 keeps the square where it was and
  // makes it turn about its own centre.
  button->rectTransform()->SetPivot({0.5f, 0.5f});
  button->rectTransform()->SetAnchoredPosition({130, 130});
  button->transform()->SetLocalEulerAngles({0, 0, 45});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Click({130, 130});  // the centre
  EXPECT_EQ(clicks, 1);
  Click({104, 104});  // inside the bounding box, outside the turned square
  EXPECT_EQ(clicks, 1);
  Click({130, 165});  // the top corner reaches up to about 172
  EXPECT_EQ(clicks, 2);
}

// Two fingers are down at once, one on the button and one off it, so an answer given for the wrong
// finger would show.
TEST_F(WidgetTest, TouchesKeepFingerIdsAndTheOverUiQueryIgnoresTheMouse) {
  auto* button = Widget<Button>("Touch", 0, 0, 100, 100);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  InputFeed::TouchBegin(3, {50, 50});
  InputFeed::TouchBegin(7, {250, 200});
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  // GetTouch takes an index into the current touches, not a finger id: index 1 is the second touch
  // begun, finger 7.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(3));
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject(7));
  // The click is expected in the frame that handles the lifted finger. That the finger is no
  // longer over the button is checked one frame later.
  InputFeed::TouchEnd(3, {50, 50});
  StepFrame();
  EXPECT_EQ(clicks, 1);
  StepFrame();
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject(3));
  // The mouse over the button does not count for a finger.
  InputFeed::MouseMove({50, 50});
  StepFrame();
  // The mouse pointer is asked for under the id -1, so it cannot be confused with a finger id.
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(-1));
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject(3));
}

// With allowSwitchOff left alone, clicking the toggle that is on changes nothing; once it is set,
// the same click leaves the whole group off.
TEST_F(WidgetTest, TogglesInAGroupKeepOneOn) {
  auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
  auto* a = Widget<Toggle>("A", 0, 0, 40, 40);
  auto* b = Widget<Toggle>("B", 50, 0, 40, 40);
  a->SetGroup(group);
  b->SetGroup(group);
  // Switched on before the listeners are added, so this change does not show up in the recorded
  // events.
  a->SetIsOn(true);
  std::vector<std::string> events;
  a->onValueChanged.AddListener([&](bool on) { events.push_back(std::string("a:") + (on ? "on" : "off")); });
  b->onValueChanged.AddListener([&](bool on) { events.push_back(std::string("b:") + (on ? "on" : "off")); });
  Click({70, 20});
  // The order matters as well as the content: the old toggle reports off before the new one
  // reports on.
  EXPECT_EQ(events, (std::vector<std::string>{"a:off", "b:on"}));
  Click({70, 20});  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  group->allowSwitchOff = true;
  Click({70, 20});
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
}

// A press on the bar sets the value from its position: x 150 of a width of 200 is 0.75, which is
// 7.5 in the range 0 to 10. The fill shows the same fraction through its right anchor, which is
// why its own size can be zero.
TEST_F(WidgetTest, SliderFollowsPressDragAndKeys) {
  auto* slider = Widget<Slider>("Volume", 0, 0, 200, 20);
  slider->SetRange(0, 10);
  RectTransform* fill = MakeRect(slider->transform(), "Fill", 0, 0, 0, 0);
  slider->SetFillRect(fill);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  InputFeed::MouseMove({150, 10});
  InputFeed::MouseButton(0, true);
  StepFrame();
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
  // The button is still held, so this move is a drag. It goes on steering the slider although the
  // pointer has left the 200 unit wide bar.
  InputFeed::MouseMove({300, 10});  // past the end: clamped
  StepFrame();
  EXPECT_FLOAT_EQ(slider->value(), 10);
  InputFeed::MouseButton(0, false);
  StepFrame();
  // Selected by the press: arrows step a tenth of the range.
  InputFeed::KeyPress(KeyCode::LeftArrow);
  StepFrame();
  EXPECT_FLOAT_EQ(slider->value(), 9);
  // Whole numbers turn 3.4 into 3, and the listener receives the rounded value, not the one passed
  // in. A value set from code notifies listeners just as input does.
  slider->SetWholeNumbers(true);
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_EQ(values.back(), 3);
}

// The chosen value is the index of the option, so the third entry, High, reports 2. The list must
// be closed after either kind of click, but only a choice may add to the recorded values.
TEST_F(WidgetTest, DropdownOpensChoosesAndClosesOnAClickOutside) {
  auto* dropdown = Widget<DropdownPro>("Quality", 50, 180, 120, 30);
  RectTransform* captionRect = MakeRect(dropdown->transform(), "Caption", 0, 0, 120, 30);
  dropdown->SetCaptionText(captionRect->gameObject()->AddComponent<TextPro>());
  dropdown->AddOptions({"Low", "<b>Medium</b>", "High"});
  std::vector<int> chosen;
  dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  EXPECT_EQ(dropdown->captionText()->text(), "Low");
  Click({100, 195});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Items hang below: item 2 spans 28 units from 180 - 56 down.
  Click({100, 180 - 56 - 14});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(dropdown->captionText()->text(), "High");
  // Opened, then a click elsewhere closes it without a change.
  Click({100, 195});
  ASSERT_TRUE(dropdown->IsExpanded());
  Click({300, 20});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(chosen, std::vector<int>{2});
}

// One field goes through three ways of ending an edit, and each must report exactly once with the
// final text. Later steps build on the text left by the earlier ones, so their order cannot be
// changed freely.
TEST_F(WidgetTest, InputFieldEditsWithKeysAndEndsOnConfirmLeaveOrCancel) {
  auto* field = Widget<InputField>("Name", 10, 100, 200, 30);
  RectTransform* labelRect = MakeRect(field->transform(), "Label", 0, 0, 200, 30);
  field->SetTextComponent(labelRect->gameObject()->AddComponent<Text>());
  field->characterLimit = 5;
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  Click({50, 115});
  ASSERT_TRUE(field->isFocused());
  // The last three bytes are a single UTF-8 character. One backspace has to remove them together
  // and leave ab; taking away one byte would leave a broken string.
  InputFeed::Text("ab\xE4\xB8\xAD");
  StepFrame();
  InputFeed::KeyPress(KeyCode::Backspace);
  InputFeed::KeyPress(KeyCode::LeftArrow);  // moves the caret, does not navigate away
  StepFrame();
  // The caret stands between a and b, and the limit of 5 leaves room for three more characters. So
  // xyz goes in, w is dropped and the b stays behind the caret, giving axyzb.
  InputFeed::Text("xyzw");  // cut at five characters
  StepFrame();
  EXPECT_EQ(field->text(), "axyzb");
  EXPECT_EQ(field->textComponent()->text(), "axyzb");
  InputFeed::KeyPress(KeyCode::Return);
  StepFrame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"axyzb"});
  EXPECT_EQ(changes.front(), "ab\xE4\xB8\xAD");
  // Escape brings back the text from before the edit.
  Click({50, 115});
  InputFeed::KeyPress(KeyCode::Backspace);
  StepFrame();
  InputFeed::KeyPress(KeyCode::Escape);
  StepFrame();
  EXPECT_EQ(field->text(), "axyzb");
  EXPECT_EQ(ends.back(), "axyzb");
  // Leaving (a click elsewhere) ends the edit too.
  Click({50, 115});
  InputFeed::Text("!");
  StepFrame();
  Click({300, 10});
  // One end for Return, one for Escape and one for the click elsewhere.
  EXPECT_EQ(ends.size(), 3u);
  EXPECT_FALSE(field->isFocused());
  // Numbers only.
  field->contentType = ContentType::IntegerNumber;
  // Zero means no limit, so only the content type filters the text. A minus is kept only at the
  // front: from -12a3- the letter and the last minus fall out.
  field->characterLimit = 0;
  field->SetText("-12a3-");
  EXPECT_EQ(field->text(), "-123");
}

// The caret is compared with the laid-out glyphs rather than with a fixed number, so the test does
// not depend on the font's widths.
TEST_F(WidgetTest, FocusedInputFieldShowsABlinkingCaretAfterTheText) {
  auto* field = Widget<InputField>("Name", 10, 100, 200, 30);
  RectTransform* labelRect = MakeRect(field->transform(), "Label", 5, 0, 190, 30);
  auto* label = labelRect->gameObject()->AddComponent<Text>();
  label->SetColor(Color::black());
  label->SetAlignment(TextAnchor::MiddleLeft);
  field->SetTextComponent(label);
  // The field has to be focused before text is fed, and the frame after the text lets the label
  // lay out its glyphs before they are read below.
  Click({50, 115});
  InputFeed::Text("ab");
  StepFrame();
  const Graphic* caret = labelRect->Find("Caret") ? labelRect->Find("Caret")->gameObject()->GetComponent<Graphic>() : nullptr;
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->isActiveAndEnabled());
  const Rect caretRect = CanvasSpace::RectInCanvas(*caret->rectTransform(), *canvas);
  // Glyph positions are in the label's own space and have to be converted to canvas space before
  // they can be compared with the caret. Only the x values count here, so the height of 0 to 1 is
  // arbitrary.
  const Rect lastGlyph = CanvasSpace::Bounds(CanvasSpace::ToCanvas(*labelRect, *canvas),
                                             Rect::MinMaxRect(label->layout().glyphs.back().min.x, 0,
                                                              label->layout().glyphs.back().max.x, 1));
  EXPECT_NEAR(caretRect.xMin(), lastGlyph.xMax(), 1.0f);
  // The picture is only saved for a person to look at; no expectation depends on it.
  testing::SaveForViewing(Render(Color::gray()), CRISP_SCREENSHOT_DIR, "input_caret");
  StepFrames(30);  // half a second later it is off
  EXPECT_FALSE(caret->isActiveAndEnabled());
  InputFeed::KeyPress(KeyCode::Return);
  // Covers another half second, a full blink phase, so a caret that was merely in its off phase
  // when the edit ended would be visible by now.
  StepFrames(30);
  EXPECT_FALSE(caret->isActiveAndEnabled());  // not editing: no caret
}

// Right shares the row of Left, and Up stands straight above it, so each direction has one obvious
// neighbour. Keys and gamepad move the same selection, and Return then clicks whichever button is
// selected.
TEST_F(WidgetTest, KeyboardNavigationMovesTheSelection) {
  auto* left = Widget<Button>("Left", 10, 10, 50, 30);
  auto* right = Widget<Button>("Right", 100, 10, 50, 30);
  auto* up = Widget<Button>("Up", 10, 100, 50, 30);
  left->Select();
  InputFeed::KeyPress(KeyCode::RightArrow);
  StepFrame();
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), right->gameObject());
  InputFeed::GamepadDirection({-1, 0});
  StepFrame();
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), left->gameObject());
  InputFeed::GamepadDirection({-1, 0});  // held: no repeat
  StepFrame();
  // A change of direction counts as a new move at once, without the stick returning to the centre
  // first.
  InputFeed::GamepadDirection({0, 1});
  StepFrame();
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), up->gameObject());
  int submitted = 0;
  up->onClick.AddListener([&] { ++submitted; });
  InputFeed::KeyPress(KeyCode::Return);
  StepFrame();
  EXPECT_EQ(submitted, 1);
}

// The content is 400 high in a viewport of 100, so it can scroll by 300. The expectations at the
// end follow from that: y 300 is the bottom with a normalized position of 0, and 0.5 is y 150.
TEST_F(WidgetTest, ScrollViewDragsCarriesOnWithInertiaAndSpringsBack) {
  RectTransform* viewport = MakeRect(canvas->transform(), "Viewport", 0, 0, 200, 100);
  auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
  viewport->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.2f));  // catches the pointer
  scroll->horizontal = false;
  RectTransform* content = MakeRect(viewport, "Content", 0, 0, 200, 400);
  // Anchors and pivot at the top make the content hang from the viewport's upper edge. Its y is
  // then 0 at the top and grows as the content is dragged upwards. The width is stretched by the
  // anchors, so its size delta is 0.
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 400});
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
  // Drag upwards 60 units over a few frames, then let go.
  InputFeed::TouchBegin(0, {100, 20});
  StepFrame();
  for (int i = 1; i <= 4; ++i) {
    // A step after each move gives the scroll view a speed to measure: 15 units per frame. Fed all
    // at once, the moves would look like a single jump.
    InputFeed::TouchMove(0, {100, 20 + 15.0f * static_cast<float>(i)});
    StepFrame();
  }
  EXPECT_TRUE(scroll->dragging());
  // The drag starts once past the threshold (the first 15-unit move): 45 units follow the finger.
  EXPECT_NEAR(content->anchoredPosition().y, 45, 0.5f);
  InputFeed::TouchEnd(0, {100, 80});
  StepFrame();
  const float released = content->anchoredPosition().y;
  EXPECT_GT(scroll->velocity().y, 100);
  StepFrames(5);
  EXPECT_GT(content->anchoredPosition().y, released);  // still moving
  StepFrames(200);
  // An exact comparison: the speed must come to rest at zero and not just fade towards it.
  EXPECT_EQ(scroll->velocity().y, 0);                  // and stopped
  // Set past the end: elastic brings it back within the limits.
  content->SetAnchoredPosition({0, 400});
  StepFrames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 300, 0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 150, 1e-3f);
}

}  // namespace
}  // namespace crisp::platform::ui
