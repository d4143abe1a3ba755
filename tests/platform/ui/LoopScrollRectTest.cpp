#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/LoopScrollRect.h"
#include "platform/ui/Text.h"

namespace crisp::platform::ui {
namespace {

// A pool of 30-unit cells, recording what the scroll view asked for.
class CellPool : public LoopScrollPrefabSource, public LoopScrollDataSource {
 public:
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
    list->prefabSource = &pool;
    list->dataSource = &pool;
    list->SetTotalCount(100);
  }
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
  pool.provided.clear();
  list->RefreshCells();
  EXPECT_EQ(static_cast<int>(pool.provided.size()), LiveCells());
  EXPECT_EQ(pool.provided.back(), 99);
  // Fewer items: cells past the end go back.
  list->SetTotalCount(98);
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
  StepFrame();
  EXPECT_EQ(list->GetFirstItem(offset), 80);
}

}  // namespace
}  // namespace crisp::platform::ui
