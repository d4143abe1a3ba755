/*
 * Runs LoopScrollRect against a pool that counts its calls, and checks which items have cells and
 * where the first one sits. The list asks the pool for an object, has it filled with an item's
 * data and hands it back once the item leaves the view. Tests start with RefillCells, which lays
 * out the first cells. Positions follow from the fixed cell height of 30, and the last test
 * compares a rendered, labelled list with a stored picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "common/Screenshot.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/LoopScrollRect.h"
#include "platform/ui/Text.h"

namespace crisp::platform::ui {
namespace {

// A pool of 30-unit cells, recording what the scroll view asked for.
class CellPool : public LoopScrollPrefabSource, public LoopScrollDataSource {
 public:
  // A spare object is taken from the back and switched on again; only an empty spare list leads to
  // a new one. made counts both cases and created just the second, so created shows how well
  // recycling works.
  GameObject* GetObject(int) override {
    ++made;
    GameObject* go = nullptr;
    if (!spare.empty()) {
      go = spare.back();
      spare.pop_back();
      go->SetActive(true);
    } else {
      go = GameObject::Create("Cell");
      go->AddComponent<RectTransform>()->SetSizeDelta({100, 30});
      go->AddComponent<Image>();
      ++created;
    }
    return go;
  }
  // The object is kept, switched off, for a later GetObject. Its entry in shown stays, so that map
  // gives the last item an object was filled with, even for spare ones.
  void ReturnObject(Transform* t) override {
    ++returned;
    t->gameObject()->SetActive(false);
    spare.push_back(t->gameObject());
  }
  void ProvideData(Transform* t, int idx) override {
    shown[t->gameObject()] = idx;
    provided.push_back(idx);
  }
  std::vector<GameObject*> spare;
  std::map<GameObject*, int> shown;
  std::vector<int> provided;
  int made = 0, created = 0, returned = 0;
};

class LoopScrollRectTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (HasFatalFailure()) return;
    Canvas* canvas = MakeCanvas("List");
    RectTransform* viewport = MakeRect(canvas->transform(), "Viewport", 0, 0, 100, 100);
    viewport->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.1f));
    list = viewport->gameObject()->AddComponent<LoopScrollRect>();
    RectTransform* content = MakeRect(viewport, "Content", 0, 0, 100, 0);
    list->SetContent(content);
    // The list is given the address of the pool. As a fixture member the pool still exists when
    // TearDown resets the engine.
    list->prefabSource = &pool;
    list->dataSource = &pool;
    list->SetTotalCount(100);
  }
  // The end index is exclusive: items 0 to 3 give 4 - 0 = 4 cells.
  int LiveCells() const { return list->itemTypeEnd() - list->itemTypeStart(); }
  CellPool pool;
  LoopScrollRect* list = nullptr;
};

TEST_F(LoopScrollRectTest, KeepsCellsOnlyForWhatIsInView) {
  list->RefillCells(0, 0);
  EXPECT_EQ(list->itemTypeStart(), 0);
  EXPECT_EQ(LiveCells(), 4);  // 4 x 30 covers 100
  float offset = -1;
  EXPECT_EQ(list->GetFirstItem(offset), 0);
  EXPECT_FLOAT_EQ(offset, 0);
  // Scroll down 95 units: items 3 and on show, the first three went back to the pool.
  list->content()->SetAnchoredPosition(list->content()->anchoredPosition() + Vector2{0, 95});
  // 95 units are three cells of 30 and 5 units of item 3. The view then spans 95 to 195, which
  // items 3 to 6 cover, so the limit of 5 allows one extra cell.
  StepFrame();
  EXPECT_EQ(list->GetFirstItem(offset), 3);
  EXPECT_NEAR(offset, 5, 1e-3f);
  EXPECT_LE(LiveCells(), 5);
  EXPECT_LE(pool.created, 6);  // objects were recycled, not made anew
}

TEST_F(LoopScrollRectTest, RefillsFromAnItemOrTheEndAndRefreshesInPlace) {
  list->RefillCells(50, 10);
  float offset = 0;
  EXPECT_EQ(list->GetFirstItem(offset), 50);
  EXPECT_NEAR(offset, 10, 1e-3f);
  list->RefillCellsFromEnd();
  EXPECT_EQ(list->itemTypeEnd(), 100);
  EXPECT_NEAR(list->ContentBounds().yMin(), list->ViewBounds().yMin(), 1e-3f);
  // Emptied so that it holds only the calls made by RefreshCells: one for each live cell, ending
  // with item 99.
  pool.provided.clear();
  list->RefreshCells();
  EXPECT_EQ(static_cast<int>(pool.provided.size()), LiveCells());
  EXPECT_EQ(pool.provided.back(), 99);
  // Fewer items: cells past the end go back.
  list->SetTotalCount(98);
  // With 98 items the last index is 97, so cells for 98 and 99 have to go.
  list->RefreshCells();
  EXPECT_LE(list->itemTypeEnd(), 98);
  list->ClearCells();
  EXPECT_EQ(LiveCells(), 0);
  EXPECT_EQ(list->GetFirstItem(offset), -1);
}

TEST_F(LoopScrollRectTest, ScrollsACellIntoViewWithinTheTime) {
  list->RefillCells(0, 0);
  list->ScrollToCell(2, 0.5f);
  StepFrames(10);  // 1/6 s: under way
  float offset = 0;
  const int midway = list->GetFirstItem(offset);
  EXPECT_LE(midway, 2);
  StepFrames(30);
  EXPECT_EQ(list->GetFirstItem(offset), 2);
  EXPECT_NEAR(offset, 0, 0.05f);
  // A far item with no cell yet: jumps there.
  list->ScrollToCell(80, 0.3f);
  // One frame is far less than 0.3 s, so item 80 can only be first if the list skips the
  // animation.
  StepFrame();
  EXPECT_EQ(list->GetFirstItem(offset), 80);
}

// Cells with a label each, for the picture.
class LabelledCells : public CellPool {
 public:
  GameObject* GetObject(int index) override {
    GameObject* go = CellPool::GetObject(index);
    // A recycled object already has its label and must not get a second one.
    if (!go->GetComponentInChildren<Text>()) {
      auto* rt = go->GetComponent<RectTransform>();
      GameObject* labelObject = GameObject::Create("Label");
      auto* labelRect = labelObject->AddComponent<RectTransform>();
      labelRect->SetParent(rt, false);
      labelRect->SetAnchorMin({0, 0});
      labelRect->SetAnchorMax({1, 1});
      labelRect->SetSizeDelta({-12, 0});
      auto* text = labelObject->AddComponent<Text>();
      text->SetFontSize(14);
      text->SetAlignment(TextAnchor::MiddleLeft);
      text->SetColor(Color(0.1f, 0.1f, 0.15f, 1));
    }
    return go;
  }
  void ProvideData(Transform* t, int idx) override {
    CellPool::ProvideData(t, idx);
    // The stripe follows the item index, not the object, so an item keeps its colour whichever
    // cell shows it.
    t->gameObject()->GetComponent<Image>()->SetColor(idx % 2 ? Color(0.85f, 0.88f, 0.95f, 1) : Color(0.95f, 0.96f, 1, 1));
    t->gameObject()->GetComponentInChildren<Text>()->SetText("Item " + std::to_string(idx) + " \xE9\xA1\xB9\xE7\x9B\xAE");
  }
};

TEST_F(UiFixture, ScreenshotOfAScaledCanvasWithAClippedRecyclingList) {
  auto* canvas = MakeCanvas("Scaled");
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {160, 120};  // the 320 x 240 screen shows it at twice the size
  // MakeCanvas refreshed the canvas before it had a scaler, so it needs another pass to take up
  // the factor 320 / 160 = 2.
  canvas->Refresh();
  MakeImage(canvas->transform(), "Back", 0, 0, 160, 120, Color(0.2f, 0.22f, 0.3f, 1));
  RectTransform* viewport = MakeRect(canvas->transform(), "Viewport", 20, 15, 120, 90);
  viewport->gameObject()->AddComponent<RectMask2D>();
  viewport->gameObject()->AddComponent<Image>()->SetColor(Color::white());
  auto* list = viewport->gameObject()->AddComponent<LoopScrollRect>();
  RectTransform* content = MakeRect(viewport, "Content", 0, 0, 120, 0);
  list->SetContent(content);
  LabelledCells cells;
  list->prefabSource = &cells;
  list->dataSource = &cells;
  list->SetTotalCount(50);
  // Item 7 keeps 30 - 12 = 18 units, items 8 and 9 fill 60 and item 10 shows its first 12, which
  // makes up the viewport's 90.
  list->RefillCells(7, 12);  // item 7 partly scrolled out at the top
  StepFrame();
  platform::Image shot = Render();
  const auto result = testing::CompareWithReference(
      shot, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/scaled_list.png", CRISP_SCREENSHOT_DIR, 24, 40);
  EXPECT_TRUE(result.matches) << result.message;
  // The pool is local to this test while the list lives on until TearDown, so the list gives up
  // its cells while the pool still exists.
  list->ClearCells();
}

}  // namespace
}  // namespace crisp::platform::ui
