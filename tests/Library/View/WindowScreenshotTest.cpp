/*
 * Renders windows through the GPU and compares the pictures with stored references, checking
 * behaviour along the way. SetUp registers two window classes and their handlers by name and
 * writes the dialog and backdrop templates; the inventory template is written by its own test. The
 * dialog test passes texts in through an open argument and closes the window with a click, and the
 * list test scrolls a recycling list while a caption is being typed. Layout, colours, scroll
 * offset and the number of frames stepped all show in the pictures, so changing one of them calls
 * for a new reference image.
 */
#include <gtest/gtest.h>

#include <string>

#include "Library/View/ViewBinding.h"
#include "Library/View/ViewButton.h"
#include "Library/View/ViewHandlers.h"
#include "Library/View/ViewListItem.h"
#include "Library/View/ViewLoopList.h"
#include "TypeText/TypeTextProComponent.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopScrollRect.h"
#include "platform/reflect/Reflect.h"
#include "WindowFixture.h"
#include "common/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

// Travels to PostOpen as a pointer to its base and is recovered there by a cast. A caller that
// leaves button1 alone gets "OK" on the button, as the test below does.
struct DialogArg : OpenWindowArg {
  std::string title, content, button1 = "OK";
};

// Finds the dialog's parts by path from the window's root. The paths have to match the names in
// the template written in SetUp, because WinDialog uses the pointers without checking them.
struct BindingWinDialog : ViewBinding {
  explicit BindingWinDialog(platform::GameObject* go) : ViewBinding(go) {
    textTitle = Find<platform::ui::Text>("Panel/Title");
    textContent = Find<platform::ui::Text>("Panel/Content");
    buttonSure = Find<platform::ui::Button>("Panel/ButtonSure");
    textSure = Find<platform::ui::Text>("Panel/ButtonSure/TextSure");
  }
  platform::ui::Text* textTitle = nullptr;
  platform::ui::Text* textContent = nullptr;
  platform::ui::Button* buttonSure = nullptr;
  platform::ui::Text* textSure = nullptr;
};

// A message box built on the window base: binding made in PostCreate, texts from its argument.
class WinDialog : public ViewWindow {
 public:
  // Makes the bindings before PostOpen needs them to fill in the texts.
  void PostCreate() override {
    bindings = std::make_unique<BindingWinDialog>(gameObject());
    bindings->textTitle->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    bindings->textContent->SetAlignment(platform::ui::TextAnchor::UpperLeft);
    bindings->textSure->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
  }
  void PostOpen(const OpenWindowArgPtr& arg) override {
    // With no argument, or one of another type, the cast gives null and the texts stay as the
    // template has them.
    if (auto* dialog = dynamic_cast<DialogArg*>(arg.get())) {
      bindings->textTitle->SetText(dialog->title);
      bindings->textContent->SetText(dialog->content);
      bindings->textSure->SetText(dialog->button1);
    }
  }
  void OnButtonClickSure(platform::GameObject*) {
    ++clicks;
    // Close is the last statement because it leads to the window's destruction; no member may be
    // used after it.
    Close();
  }
  std::unique_ptr<BindingWinDialog> bindings;
  // Outlives the window, which the click destroys.
  static inline int clicks = 0;
};

// A list window: rows drawn by its update handler, a caption typed in.
class WinInventory : public ViewWindow {
 public:
  // Called for a row object whenever it has to show an item, so it sets everything that depends on
  // the item and relies on nothing left from before.
  void OnUpdateRow(ViewBase*, ViewListItemBase* item) {
    // The data must hold an int, as AddItem(i) in the test supplies; any_cast throws on any other
    // type.
    const int n = std::any_cast<int>(item->data);
    auto* image = item->gameObject->GetComponent<platform::ui::Image>();
    if (image == nullptr) return;
    // A recycled row shows its new item's label, not the one it was made for.
    if (platform::Transform* label = item->gameObject->transform()->Find("Label")) {
      label->gameObject()->GetComponent<platform::ui::Text>()->SetText("Item " + std::to_string(n));
    }
    // Both branches set the colour, so a row object that last showed the selected item loses its
    // highlight when reused. The stripes follow the item's number and not the row object, so they
    // move with the items when scrolling.
    if (item->selected) {
      image->SetColor(platform::Color(0.95f, 0.7f, 0.25f, 1));
    } else {
      image->SetColor(n % 2 == 0 ? platform::Color(0.85f, 0.88f, 0.95f, 1) : platform::Color(0.75f, 0.8f, 0.9f, 1));
    }
  }
};

class WindowScreenshotTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // Makes the class names in the templates known, while the ViewHandlers lines below do the same
    // for the handler names that views hold as strings. Both are needed before a window is opened.
    platform::Reflect<WinDialog>("WinDialog").Base<ViewWindow>();
    platform::Reflect<WinInventory>("WinInventory").Base<ViewWindow>();
    ViewHandlers<WinInventory>().Base<ViewWindow>().Event<&WinInventory::OnUpdateRow>("OnUpdateRow");
    ViewHandlers<WinDialog>().Base<ViewWindow>().Event<&WinDialog::OnButtonClickSure>("OnButtonClickSure");
    // Shared text style, copied and altered for the title and the button label. Raycasts are off
    // because TextSure covers its whole button and would otherwise take the click.
    const nlohmann::json dark = {{"type", "Text"}, {"fields", {{"fontSize", 14}, {"color", Colour(0.12f, 0.12f, 0.15f)}, {"raycastTarget", false}}}};
    nlohmann::json title = dark;
    title["fields"]["fontSize"] = 18;
    nlohmann::json white = dark;
    white["fields"]["color"] = Colour(1, 1, 1);
    // The mask comes before the panel, so it is drawn beneath it, and its alpha of 0.55 lets the
    // backdrop show through darkened. The window's layer of 1 places the dialog above the
    // backdrop's 0.
    WriteWindow("UI/Window/WinDialog", "WinDialog", {{"layer", 1}},
                {Rect("Mask", 0, 0, 320, 240, {{{"type", "Image"}, {"fields", {{"color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0.55}}}}}}}),
                 Rect("Panel", 40, 40, 240, 160, {{{"type", "Image"}, {"fields", {{"color", Colour(0.94f, 0.94f, 0.96f)}}}}},
                      {Rect("Title", 0, 120, 240, 40, {title}),
                       Rect("Content", 16, 50, 208, 64, {dark}),
                       Rect("ButtonSure", 70, 10, 100, 32,
                            {{{"type", "Image"}, {"fields", {{"color", Colour(0.25f, 0.5f, 0.9f)}}}},
                             {{"type", "Button"}},
                             {{"type", "ViewButton"}, {"fields", {{"FunOnBtnClick", "OnButtonClickSure"}}}}},
                            {Rect("TextSure", 0, 0, 100, 32, {white})})})});
    // A backdrop window on layer 0, opened after the dialog: it must still draw below it.
    WriteWindow("UI/Window/WinBackdrop", "ViewWindow", {{"layer", 0}},
                {Rect("Sky", 0, 0, 320, 240, {{{"type", "Image"}, {"fields", {{"color", Colour(0.3f, 0.55f, 0.45f)}}}}}),
                 Rect("Hud", 8, 200, 120, 32, {{{"type", "Image"}, {"fields", {{"color", Colour(0.95f, 0.75f, 0.2f)}}}}})});
  }
};

TEST_F(WindowScreenshotTest, AMessageBoxAboveItsBackdropAndClosedByItsButton) {
  auto arg = std::make_shared<DialogArg>();
  arg->title = "Update";
  arg->content = "New content is ready. Download 12 MB now?";
  windows->OpenWindow("UI/Window/WinDialog", arg);
  windows->OpenWindow("UI/Window/WinBackdrop");
  StepFrames(2);
  const platform::Image open = Render();
  // Saved before the comparison, so the picture can be looked at whatever the outcome.
  SaveForViewing(open, CRISP_SCREENSHOT_DIR, "window_dialog");
  const ScreenshotResult match =
      CompareWithReference(open, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/window_dialog.png", CRISP_SCREENSHOT_DIR,
                           16, 200);
  EXPECT_TRUE(match.matches) << match.message;

  ASSERT_NE(dynamic_cast<WinDialog*>(windows->GetWindow("UI/Window/WinDialog")), nullptr);
  // The counter is static and outlasts windows and tests, so it is set to zero before the click it
  // should count.
  WinDialog::clicks = 0;
  // The panel starts at (40, 40) and the button at (70, 10) inside it, so the button's corner is
  // at (110, 50). Half of its 100 x 32 size further on is (160, 66).
  Click({160, 66});  // the OK button, through the event system
  EXPECT_EQ(WinDialog::clicks, 1);
  EXPECT_EQ(windows->GetWindow("UI/Window/WinDialog"), nullptr);
  StepFrames(2);
  // With the dialog gone, the second picture has to show the backdrop without mask or panel.
  const platform::Image closed = Render();
  SaveForViewing(closed, CRISP_SCREENSHOT_DIR, "window_dialog_closed");
  const ScreenshotResult after = CompareWithReference(
      closed, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/window_dialog_closed.png", CRISP_SCREENSHOT_DIR, 16, 200);
  EXPECT_TRUE(after.matches) << after.message;
}

TEST_F(WindowScreenshotTest, AScrolledRecyclingListAndATypedCaption) {
  const nlohmann::json label = {{"type", "Text"}, {"fields", {{"fontSize", 14}, {"color", Colour(0.1f, 0.12f, 0.2f)}, {"raycastTarget", false}}}};
  // Like Rect, but anchored at the parent's upper-left corner, so y runs downward as negative
  // numbers. The viewport at -45 with height 180 covers screen y 195 down to 15.
  auto topLeft = [](const std::string& name, float x, float y, float w, float h, nlohmann::json components,
                    nlohmann::json children = nlohmann::json::array()) {
    return nlohmann::json{{"name", name},
                          {"rectTransform",
                           {{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}, {"anchoredPosition", {x, y}},
                            {"sizeDelta", {w, h}}}},
                          {"components", components},
                          {"children", children}};
  };
  WriteWindow("UI/Window/WinInventory", "WinInventory", nlohmann::json::object(),
              {Rect("Back", 0, 0, 320, 240, {{{"type", "Image"}, {"fields", {{"color", Colour(0.18f, 0.2f, 0.28f)}}}}}),
               topLeft("Caption", 20, -10, 280, 30, {label}),
               topLeft("Viewport", 20, -45, 280, 180,
                       {{{"type", "Image"}, {"fields", {{"color", Colour(0.95f, 0.95f, 0.97f)}}}},
                        {{"type", "RectMask2D"}},
                        {{"type", "LoopScrollRect"}},
                        {{"type", "ViewLoopList"}, {"fields", {{"OnUpdateItemFunction", "OnUpdateRow"}, {"template", {{"$ref", "Viewport/Row"}}}}}}},
                       {topLeft("Content", 0, 0, 280, 0, nlohmann::json::array()),
                        topLeft("Row", 0, 0, 280, 36, {{{"type", "Image"}}}, {topLeft("Label", 12, -8, 200, 24, {label})})})});
  windows->OpenWindow("UI/Window/WinInventory");
  ViewWindow* window = windows->GetWindow("UI/Window/WinInventory");
  ASSERT_NE(window, nullptr);
  auto* list = window->transform()->Find("Viewport")->gameObject()->GetComponent<ViewLoopList>();
  ASSERT_NE(list, nullptr);
  // Shows that the "$ref" to "Viewport/Row" in the template was resolved to the row object the
  // list copies from.
  ASSERT_NE(list->template_.get(), nullptr);
  // The template names no content for the scroll rectangle, so it is assigned here before items
  // are added.
  list->ls->SetContent(window->transform()->Find("Viewport/Content")->asRect());
  for (int i = 0; i < 200; ++i) list->AddItem(i);
  list->Select(4);
  StepFrame();
  // An offset of 82 hides rows 0 and 1 and the top 10 units of row 2. Row 4 starts at 4 * 36 =
  // 144, which is 62 below the viewport's top edge, so it is fully in view.
  list->ls->content()->SetAnchoredPosition({0, 36 * 2 + 10});  // the selected row (4) in view
  StepFrames(2);
  ViewLoopListItem* shown = list->GetListItem(4);
  // An item has a row object while it is shown, so this confirms that the scroll brought row 4
  // into view.
  ASSERT_NE(shown->gameObject.get(), nullptr);
  auto* caption = window->transform()->Find("Caption")->gameObject()->GetComponent<platform::ui::Text>();
  // The label style is dark and so is the window's background, so the caption is made white to be
  // readable.
  caption->SetColor(platform::Color(1, 1, 1, 1));
  // Typing starts after the scrolling frames, so the six frames below alone decide how much is
  // shown. The picture catches the caption inside the word "Inventory", before the bold tag is
  // reached.
  TypeTextProComponentUtility::TypeText(caption, "Inventory: <b>200</b> items", 0.05f);
  StepFrames(6, 0.05);  // seven characters typed
  const platform::Image image = Render();
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "window_inventory");
  const ScreenshotResult match = CompareWithReference(
      image, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/window_inventory.png", CRISP_SCREENSHOT_DIR, 16, 200);
  EXPECT_TRUE(match.matches) << match.message;
  // The list holds 200 items, so a bound this small shows that row objects are reused and not made
  // per item.
  EXPECT_LE(list->CreatedObjects(), 8);  // 180 / 36 rows in view, and one more
}

}  // namespace
}  // namespace crisp::testing
