/*
 * Builds one settings panel with a toggle, a slider, two input fields, a button and an opened
 * dropdown, and compares the rendered frame with a stored picture. A widget starts as a plain
 * image, then gets its component, and its parts are connected before its value is set, so that the
 * value has something to show itself on. One frame runs before the dropdown opens, and the picture
 * is taken straight after.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "common/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace crisp::platform::ui {
namespace {

class WidgetScreenshotTest : public UiFixture {
 protected:
  Text* Label(Transform* parent, const std::string& text, float x, float y, float w, float h, int size,
              TextAnchor anchor = TextAnchor::MiddleLeft, Color c = Color(0.1f, 0.1f, 0.12f, 1)) {
    auto* t = MakeRect(parent, "Label", x, y, w, h)->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(anchor);
    t->SetColor(c);
    // Labels lie on top of the widgets they name, so they must not take pointer hits meant for the
    // widget behind.
    t->SetRaycastTarget(false);
    return t;
  }
};

TEST_F(WidgetScreenshotTest, SettingsPanelWithEveryWidget) {
  Canvas* canvas = MakeCanvas("Settings");
  MakeImage(canvas->transform(), "Backdrop", 0, 0, 320, 240, Color(0.16f, 0.18f, 0.24f, 1));
  Image* panel = MakeImage(canvas->transform(), "Panel", 10, 10, 300, 220, Color(0.93f, 0.93f, 0.95f, 1));
  // Positive y is up, so the shadow falls to the right of the panel and below it.
  panel->gameObject()->AddComponent<Shadow>()->effectDistance = {3, -3};
  Text* title = Label(panel->transform(), "\xE8\xAE\xBE\xE7\xBD\xAE Settings", 10, 185, 280, 30, 18);
  title->SetSupportRichText(true);

  // Toggle with a check mark, on.
  Image* box = MakeImage(panel->transform(), "Sound", 10, 150, 24, 24, Color(0.8f, 0.8f, 0.85f, 1));
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  Image* check = MakeImage(box->transform(), "Check", 5, 5, 14, 14, Color(0.2f, 0.6f, 0.3f, 1));
  toggle->SetGraphic(check);
  toggle->SetIsOn(true);
  Label(panel->transform(), "Sound", 42, 150, 100, 24, 15);

  // Slider at 60 %.
  Image* track = MakeImage(panel->transform(), "Volume", 10, 118, 180, 10, Color(0.75f, 0.75f, 0.8f, 1));
  auto* slider = track->gameObject()->AddComponent<Slider>();
  RectTransform* fillArea = MakeRect(track->transform(), "Fill", 0, 0, 0, 0);
  fillArea->gameObject()->AddComponent<Image>()->SetColor(Color(0.25f, 0.5f, 0.9f, 1));
  fillArea->SetSizeDelta({0, 0});
  // The fill has no size of its own; its extent comes from the anchors the slider sets. At 0.6 of
  // a 180 unit track that is 108 units.
  slider->SetFillRect(fillArea);
  RectTransform* handle = MakeRect(track->transform(), "Handle", 0, 0, 14, 0);
  // A centred pivot puts the middle of the handle on its anchor once the anchored position is set
  // back to zero below.
  handle->SetPivot({0.5f, 0.5f});
  handle->SetSizeDelta({14, 8});
  handle->gameObject()->AddComponent<Image>()->SetColor(Color(0.15f, 0.3f, 0.7f, 1));
  slider->SetHandleRect(handle);
  slider->SetValue(0.6f);
  handle->SetAnchoredPosition({0, 0});

  // Input field with text, and an empty one with its placeholder.
  Image* field = MakeImage(panel->transform(), "Name", 10, 75, 180, 28, Color::white());
  auto* input = field->gameObject()->AddComponent<InputField>();
  Text* value = Label(field->transform(), "", 6, 0, 170, 28, 15);
  input->SetTextComponent(value);
  input->SetText("Player One");
  Image* secret = MakeImage(panel->transform(), "Password", 10, 40, 180, 28, Color::white());
  auto* password = secret->gameObject()->AddComponent<InputField>();
  password->contentType = ContentType::Password;
  password->SetTextComponent(Label(secret->transform(), "", 6, 0, 170, 28, 15));
  password->SetPlaceholder(Label(secret->transform(), "Password...", 6, 0, 170, 28, 15, TextAnchor::MiddleLeft,
                                 Color(0.5f, 0.5f, 0.55f, 1)));
  // Placeholder and text share the same rectangle, and the empty text leaves the placeholder to be
  // seen instead of masked characters.
  password->SetText("");

  // Button.
  Image* buttonImage = MakeImage(panel->transform(), "Ok", 200, 40, 90, 28, Color(0.25f, 0.5f, 0.9f, 1));
  buttonImage->gameObject()->AddComponent<Button>();
  Label(buttonImage->transform(), "OK", 0, 0, 90, 28, 15, TextAnchor::MiddleCenter, Color::white());

  // Dropdown, opened.
  Image* ddImage = MakeImage(panel->transform(), "Quality", 200, 150, 90, 26, Color::white());
  auto* dropdown = ddImage->gameObject()->AddComponent<Dropdown>();
  dropdown->fontSize = 14;
  dropdown->itemHeight = 22;
  dropdown->SetCaptionText(Label(ddImage->transform(), "", 6, 0, 80, 26, 14));
  dropdown->AddOptions({"Low", "Medium", "High"});
  // Counted from zero, so this picks Medium; the options are added first so that the index exists.
  dropdown->SetValue(1);
  StepFrame();
  dropdown->Show();

  platform::Image shot = Render();
  const auto result = testing::CompareWithReference(
      shot, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/settings.png", CRISP_SCREENSHOT_DIR, 24, 40);
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
}  // namespace crisp::platform::ui
