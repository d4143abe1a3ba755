/*
 * Checks how two kinds of list view turn data items into rows and report them to their window by
 * handler name. WinLists registers handlers that append text lines to its log, and the tests
 * compare that log with the expected order of events. ListViewTest opens the window afresh for
 * each test, and MakeList builds a list that draws its rows at once or a few per frame.
 * LoopListTest reuses that window with a scrolling list that makes objects just for the cells in
 * view, so its events come with the next frame instead of from AddItem.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/View/ViewList.h"
#include "Library/View/ViewListItemButton.h"
#include "Library/View/ViewLoopList.h"
#include "ProbeWindows.h"
#include "WindowFixture.h"
#include "common/LogCapture.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopScrollRect.h"

namespace crisp::testing {
namespace {

using Lines = std::vector<std::string>;

// A list's events as the window sees them: "create <data> <n>", "update <data>", "select <data>".
class WinLists : public ViewWindow {
 public:
  void OnCreate(ViewBase*, ViewListItemBase* item, int32_t n) { log.push_back("create " + Data(item) + " " + std::to_string(n)); }
  void OnUpdate(ViewBase*, ViewListItemBase* item) { log.push_back("update " + Data(item)); }
  void OnSelect(ViewBase*, ViewListItemBase* item) { log.push_back("select " + Data(item)); }
  void OnClick(ViewBase*, ViewListItemBase* item, platform::GameObject* go) {
    log.push_back("click " + Data(item) + " " + go->name());
  }
  // The pointer form of any_cast gives null on a mismatch instead of throwing, so the types are
  // tried in turn and anything else becomes "?". The match is exact: a bare string literal would
  // be stored as a char pointer and print "?", which is why the tests wrap their text in
  // std::string.
  static std::string Data(const ViewListItemBase* item) {
    if (auto* text = std::any_cast<std::string>(&item->data)) return *text;
    if (auto* number = std::any_cast<int>(&item->data)) return std::to_string(*number);
    return "?";
  }
  std::vector<std::string> log;
};

class ListViewTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the code below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    RegisterProbeWindows();
    // The type and its handlers are registered before the window is opened, because the window
    // file refers to the class by its name.
    platform::Reflect<WinLists>("WinLists").Base<ViewWindow>();
    ViewHandlers<WinLists>()
        .Base<ViewWindow>()
        .Event<&WinLists::OnCreate>("OnCreate")
        .Event<&WinLists::OnUpdate>("OnUpdate")
        .Event<&WinLists::OnSelect>("OnSelect")
        .Event<&WinLists::OnClick>("OnClick");
    WriteWindow("UI/Window/WinLists", "WinLists");
    windows->OpenWindow("UI/Window/WinLists");
    // The cast gives null both when the window was not made and when it is of another class, and
    // the assertion below stops the test in either case.
    window = dynamic_cast<WinLists*>(windows->GetWindow("UI/Window/WinLists"));
    ASSERT_NE(window, nullptr);
  }
  // Anchors and pivot share the corner (0, 1), so x and y are the offset from the parent's corner
  // and the size delta is the plain width and height.
  static platform::RectTransform* RectUnder(platform::Transform* parent, const std::string& name, float x, float y, float w,
                                            float h) {
    auto* go = platform::GameObject::Create(name);
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
  }
  // A ViewList under the window; its row template holds a button with a ViewListItemButton.
  ViewList* MakeList() {
    platform::RectTransform* listRect = RectUnder(window->transform(), "Items", 0, 0, 200, 200);
    platform::RectTransform* mount = RectUnder(listRect, "Content", 0, 0, 200, 200);
    platform::RectTransform* row = RectUnder(listRect, "Row", 0, 0, 200, 30);
    platform::RectTransform* button = RectUnder(row, "Buy", 0, 0, 50, 30);
    button->gameObject()->AddComponent<platform::ui::Image>();
    button->gameObject()->AddComponent<platform::ui::Button>();
    button->gameObject()->AddComponent<ViewListItemButton>();
    auto* list = listRect->gameObject()->AddComponent<ViewList>();
    list->mountRoot = mount->gameObject();
    list->template_ = row->gameObject();
    list->OnCreateItemFunction = "OnCreate";
    list->OnUpdateItemFunction = "OnUpdate";
    list->OnSelectItemFunction = "OnSelect";
    list->OnClickItemFunction = "OnClick";
    // Lets the new components start with all their fields set. Whatever they raised is then
    // dropped, so a test begins with an empty log.
    StepFrame();
    window->log.clear();
    return list;
  }
  // Borrowed from the window manager and looked up again in each SetUp.
  WinLists* window = nullptr;
};

TEST_F(ListViewTest, CreateEventsCountTheItemsBeforeAndUpdatesFollowAtOnce) {
  ViewList* list = MakeList();
  list->AddItem(std::string("a"));
  list->AddItem(std::string("b"));
  // The number in a create event is how many items existed before, not the position: c goes in at
  // index 0 but reports 2.
  list->InsertItem(0, std::string("c"));
  EXPECT_EQ(window->log, (Lines{"create a 0", "update a", "create b 1", "update b", "create c 2", "update c"}));
  ASSERT_EQ(list->GetListItemCount(), 3);
  EXPECT_EQ(WinLists::Data(list->GetListItem(0)), "c");
  EXPECT_FALSE(list->GetListItem(0)->gameObject->isTemplate());
  EXPECT_TRUE(list->GetListItem(0)->gameObject->activeSelf());
}

TEST_F(ListViewTest, DeferredDrawsSpreadOverFramesAndSkipItemsRemovedMeanwhile) {
  ViewList* list = MakeList();
  list->async = true;
  list->drawCountPerFrame = 2;
  // The create events come at once even in this mode; only the updates are queued, here five of
  // them at two per frame.
  for (int i = 0; i < 5; ++i) list->AddItem(i);
  EXPECT_EQ(window->log, (Lines{"create 0 0", "create 1 1", "create 2 2", "create 3 3", "create 4 4"}));
  window->log.clear();
  StepFrame();
  EXPECT_EQ(window->log, (Lines{"update 0", "update 1"}));
  list->RemoveItem(2);  // its deferred draw must not reach the window with a freed record
  window->log.clear();
  // Two frames are enough for the remaining 3 and 4 whether or not the dropped draw of item 2 uses
  // up one of the two places in a frame.
  StepFrame();
  StepFrame();
  EXPECT_EQ(window->log, (Lines{"update 3", "update 4"}));
  EXPECT_EQ(list->PendingDraws(), 0);
}

TEST_F(ListViewTest, SelectionRaisesUpdatesThenSelectAndRemovalClearsItQuietly) {
  ViewList* list = MakeList();
  list->AddItem(std::string("a"));
  list->AddItem(std::string("b"));
  window->log.clear();
  list->Select(0);
  // Selecting the selected item again raises nothing, so the log holds a single pair of lines for
  // item a.
  list->Select(0);
  // Moving the selection redraws the old item first, then the new one, and raises the select event
  // last, when both rows are up to date.
  list->Select(1);
  EXPECT_EQ(window->log, (Lines{"update a", "select a", "update a", "update b", "select b"}));
  window->log.clear();
  // Removing the selected item resets the selection to null, so no pointer to the removed record
  // stays behind, and the window hears nothing about it.
  list->RemoveItem(list->selectItem());
  EXPECT_EQ(list->selectItem(), nullptr);
  EXPECT_TRUE(window->log.empty());
}

TEST_F(ListViewTest, IndexOperationsOutsideTheListLogAndChangeNothing) {
  ViewList* list = MakeList();
  list->AddItem(std::string("a"));
  LogCapture log;
  window->log.clear();
  list->UpdateItem(5, std::string("x"));
  list->UpdateItem(-1);
  list->RemoveItem(3);
  EXPECT_EQ(list->GetListItem(1), nullptr);
  list->Select(9);  // ignored without a message
  EXPECT_EQ(list->GetListItemCount(), 1);
  EXPECT_TRUE(window->log.empty());
  // The four messages come from the two updates, the removal and the lookup. They are counted
  // before the calls below add more.
  EXPECT_EQ(log.Count(), 4u);
  // A record this list never made: the removal by pointer looks it up among its own items and logs
  // that it is missing.
  ViewListItem stranger;
  list->RemoveItem(&stranger);
  EXPECT_TRUE(log.ContainsPart("Item do not exist on list"));
  // Get looks for a child of the row by name. A missing child gives null and a message, while the
  // existing Buy gives its button.
  EXPECT_EQ(list->GetListItem(0)->Get<platform::ui::Button>("Nowhere"), nullptr);
  EXPECT_TRUE(log.ContainsPart("Nowhere not found "));
  EXPECT_NE(list->GetListItem(0)->Get<platform::ui::Button>("Buy"), nullptr);
}

TEST_F(ListViewTest, AutoRenamedRowsCountFromZeroAgainAfterClean) {
  ViewList* list = MakeList();
  list->autoRenameItem = true;
  list->pooled = true;
  list->AddItem(1);
  list->AddItem(2);
  // The name is the template's name followed by a running number from 0, so the second row is
  // Row1.
  EXPECT_EQ(list->GetListItem(1)->gameObject->name(), "Row1");
  list->Clean();
  EXPECT_EQ(list->GetListItemCount(), 0);
  // With pooling on, the row may be one that was used before, and it still has to take its name
  // from the restarted count.
  list->AddItem(3);
  EXPECT_EQ(list->GetListItem(0)->gameObject->name(), "Row0");
}

TEST_F(ListViewTest, AClickOnAnItemButtonReachesTheWindowWithoutSelecting) {
  ViewList* list = MakeList();
  list->AddItem(std::string("a"));
  list->AddItem(std::string("b"));
  StepFrame();  // the item buttons connect
  window->log.clear();
  platform::GameObject* buy = list->GetListItem(1)->gameObject->transform()->Find("Buy")->gameObject();
  // Invoking the event directly skips the pointer handling. The item button passes the click to
  // the list, which adds the row's item and the clicked child, hence "click b Buy".
  buy->GetComponent<platform::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(window->log, (Lines{"click b Buy"}));
  EXPECT_EQ(list->selectItem(), nullptr);
}

class LoopListTest : public ListViewTest {
 protected:
  ViewLoopList* MakeLoopList() {
    platform::RectTransform* viewport = RectUnder(window->transform(), "Viewport", 0, 0, 100, 100);
    viewport->gameObject()->AddComponent<platform::ui::Image>();
    // The scroll view sits on the same object as the list. Nothing here assigns the list's ls, yet
    // the tests go through it, so the list finds it by itself.
    auto* scroll = viewport->gameObject()->AddComponent<platform::ui::LoopScrollRect>();
    platform::RectTransform* content = RectUnder(viewport, "Content", 0, 0, 100, 0);
    scroll->SetContent(content);
    platform::RectTransform* cell = RectUnder(viewport, "Cell", 0, 0, 100, 30);
    cell->gameObject()->AddComponent<platform::ui::Image>();
    auto* list = viewport->gameObject()->AddComponent<ViewLoopList>();
    list->template_ = cell->gameObject();
    list->OnCreateItemFunction = "OnCreate";
    list->OnUpdateItemFunction = "OnUpdate";
    list->OnClickItemFunction = "OnClick";
    StepFrame();
    window->log.clear();
    return list;
  }
};

TEST_F(LoopListTest, OnlyTheVisibleCellsAreMadeAndChangesWaitForTheLateUpdate) {
  ViewLoopList* list = MakeLoopList();
  // A thousand items against a handful of cells: the object count below would show at once if a
  // cell were made per item.
  for (int i = 0; i < 1000; ++i) list->AddItem(i);
  EXPECT_TRUE(window->log.empty());  // nothing raised until the scroll view asks
  StepFrame();
  EXPECT_LE(list->CreatedObjects(), 5);  // 4 x 30 covers the 100-unit viewport
  EXPECT_EQ(window->log.front(), "create 0 0");
  EXPECT_EQ(window->log[1], "update 0");
  // Data changes only: refreshed in place, no create event again.
  window->log.clear();
  list->UpdateItem(0, 42);
  StepFrame();
  EXPECT_EQ(window->log.front(), "update 42");
  // Searching backwards from position 0 can match at the start alone, so this counts the lines
  // that begin with "create".
  EXPECT_EQ(std::count_if(window->log.begin(), window->log.end(), [](const std::string& l) { return l.rfind("create", 0) == 0; }), 0);
}

TEST_F(LoopListTest, ARecycledCellNoLongerReachesTheItemItShowedBefore) {
  ViewLoopList* list = MakeLoopList();
  for (int i = 0; i < 100; ++i) list->AddItem(i);
  StepFrame();
  platform::GameObject* firstCell = list->GetListItem(0)->gameObject.get();
  ASSERT_NE(firstCell, nullptr);
  // 600 units at 30 per cell is 20 cells, so the items from the top are well out of view.
  list->ls->content()->SetAnchoredPosition({0, 600});  // scroll far down: the first cells are recycled
  StepFrames(2);
  // The item may have no cell, another cell or an inactive one. What must not happen is that it
  // still holds its first cell while that cell is shown.
  EXPECT_EQ(list->GetListItem(0)->gameObject.get() == firstCell && firstCell->activeSelf(), false);
  window->log.clear();
  // The cell may now show another item or none. An empty log passes too; just a click for item 0
  // would fail.
  list->OnButtonClickItem(firstCell);
  // The click names the item the cell shows now, never item 0.
  for (const std::string& line : window->log) EXPECT_NE(line, "click 0 " + firstCell->name());
  EXPECT_LE(list->CreatedObjects(), 6);
}

TEST_F(LoopListTest, CountChangesRefillFromTheFirstVisibleItemOrFromTheEnd) {
  ViewLoopList* list = MakeLoopList();
  for (int i = 0; i < 10; ++i) list->AddItem(i);
  StepFrame();
  float offset = 0;
  EXPECT_EQ(list->ls->GetFirstItem(offset), 0);  // 0 -> 10: filled from item 0
  // 95 / 30 is a little over 3, so items 0 to 2 are scrolled out and item 3, which covers 90 to
  // 120, is the first in view.
  list->ls->content()->SetAnchoredPosition({0, 95});
  StepFrame();
  ASSERT_EQ(list->ls->GetFirstItem(offset), 3);
  // Both items are added before the frame, so the scroll view sees one change of count from 10 to
  // 12.
  list->AddItem(10);
  list->AddItem(11);
  StepFrame();  // 10 -> 12: refilled from the first visible item, where it was
  EXPECT_EQ(list->ls->totalCount(), 12);
  EXPECT_EQ(list->ls->GetFirstItem(offset), 3);

  list->Clean();
  list->fillFromEnd = true;
  for (int i = 0; i < 50; ++i) list->AddItem(i);
  StepFrame();  // 0 -> 50 with fillFromEnd: the last item ends at the bottom
  // The end index is one past the last item shown, so 50 means that item 49 is in view.
  EXPECT_EQ(list->ls->itemTypeEnd(), 50);
}

TEST_F(LoopListTest, IndexOperationsAreCheckedAndRemovingAMissingItemStillMarksDirty) {
  ViewLoopList* list = MakeLoopList();
  list->AddItem(1);
  // Works off the added item first, so that the dirty state checked below comes from the later
  // calls.
  StepFrame();
  LogCapture log;
  list->UpdateItem(4, 2);
  list->RemoveItem(7);
  EXPECT_EQ(list->GetListItem(1), nullptr);
  ViewLoopListItem stranger;
  list->RemoveItem(&stranger);
  EXPECT_TRUE(list->IsDirty());
  EXPECT_TRUE(log.ContainsPart("Item do not exist on list"));
  // The index is checked before the cell is touched, so even a null cell does no harm here.
  list->ProvideData(nullptr, 5);  // out of range: ignored
  EXPECT_EQ(list->GetListItemCount(), 1);
}

}  // namespace
}  // namespace crisp::testing
