/*
 * Exercises the window manager's request queue, window life cycle, drawing order, back key and
 * message delivery. Tests write small window files whose class is usually WinProbe, send requests
 * through windows and read the outcome from the shared trace, where hooks and notifications land
 * in the order they ran. Requests are worked off one at a time: a synchronous open finishes before
 * the outermost call returns, while an asynchronous load holds up those behind it until frames
 * have been stepped. Many tests clear the trace after their setup, so that it holds just the steps
 * they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Library/Core/SysAsset.h"
#include "ProbeWindows.h"
#include "WindowFixture.h"
#include "common/ContentFolder.h"
#include "common/LogCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace crisp::testing {
namespace {

using Lines = std::vector<std::string>;

class SysWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterProbeWindows();
    WriteWindow("UI/Window/WinA", "WinProbe");
    WriteWindow("UI/Window/WinB", "WinProbe");
  }
  // Gives null when the window is not registered and also when it is of another class.
  WinProbe* Probe(const std::string& name) { return dynamic_cast<WinProbe*>(windows->GetWindow(name)); }
  // Makes the window without opening it, so a test can set onPostOpen or add components before
  // PostOpen first runs.
  WinProbe* Created(const std::string& name) {
    windows->CreateWindow(name);
    return Probe(name);
  }
};

TEST_F(SysWindowTest, OpenAndCloseRunTheHooksAndNotificationsInOrder) {
  ViewWindow* answered = nullptr;
  // The answer comes before OpenWindow returns, so the local can be captured by reference and
  // checked right away.
  windows->OpenWindow("UI/Window/WinA", std::make_shared<ProbeArg>("hello"),
                      [&](ViewWindow* w, const platform::Value&) { answered = w; });
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(answered, windows->GetWindow("UI/Window/WinA"));
  EXPECT_TRUE(answered->IsOpen());
  EXPECT_TRUE(answered->gameObject()->activeSelf());
  EXPECT_EQ(answered->transform()->parent(), windows->transform());
  windows->CloseWindow("UI/Window/WinA");
  // A window without a close method is destroyed as part of closing, so the destroy notification
  // goes out before the close notification.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA PostCreate", "MsgOnCreateWindow UI/Window/WinA", "UI/Window/WinA PostOpen hello",
                          "MsgOnOpenWindow UI/Window/WinA", "UI/Window/WinA PreClose", "UI/Window/WinA PreDestroy",
                          "MsgOnDestroyWindow UI/Window/WinA", "MsgOnCloseWindow UI/Window/WinA"}));
  EXPECT_EQ(windows->GetWindow("UI/Window/WinA"), nullptr);
  EXPECT_EQ(windows->PendingWorks(), 0);
}

TEST_F(SysWindowTest, OpeningAnOpenWindowReopensItWithAHigherOrder) {
  windows->OpenWindow("UI/Window/WinA");
  ViewWindow* window = windows->GetWindow("UI/Window/WinA");
  const int64_t first = window->GetOpenOrder();
  trace.clear();
  windows->OpenWindow("UI/Window/WinA");
  // The same object is used again: neither PostCreate nor PostOpen runs a second time, but
  // listeners still get the open notification.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA OnReOpen", "MsgOnOpenWindow UI/Window/WinA"}));
  EXPECT_GT(window->GetOpenOrder(), first);
}

TEST_F(SysWindowTest, RequestsFromHooksAndCallbacksRunAfterTheRunningOneBeforeTheCallReturns) {
  WinProbe* a = Created("UI/Window/WinA");
  ASSERT_NE(a, nullptr);
  // A request made inside a hook is queued rather than run on the spot. A therefore finishes its
  // notification and its answer before anything of B starts, and B is still done when the outer
  // call returns.
  a->onPostOpen = [&] {
    windows->OpenWindow("UI/Window/WinB", {}, [](ViewWindow*, const platform::Value&) { trace.push_back("B answered"); });
    trace.push_back("B requested");
  };
  trace.clear();
  windows->OpenWindow("UI/Window/WinA", {}, [](ViewWindow*, const platform::Value&) { trace.push_back("A answered"); });
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA PostOpen", "B requested", "MsgOnOpenWindow UI/Window/WinA", "A answered",
                          "UI/Window/WinB PostCreate", "MsgOnCreateWindow UI/Window/WinB", "UI/Window/WinB PostOpen",
                          "MsgOnOpenWindow UI/Window/WinB", "B answered"}));
  EXPECT_EQ(windows->PendingWorks(), 0);
}

TEST_F(SysWindowTest, RefusedPathsAnswerWithNoneAndTheQueueGoesOn) {
  LogCapture log;
  std::vector<ViewWindow*> answers;
  auto record = [&](ViewWindow* w, const platform::Value&) { answers.push_back(w); };
  windows->OpenWindow("UI/Window/Missing", {}, record);
  windows->OpenWindowAsync("", {}, record);  // the loader refuses an empty path without calling back
  windows->CreateWindowAsync("", record);
  // A valid request behind three refused ones shows that each refusal freed the queue.
  windows->OpenWindow("UI/Window/WinA", {}, record);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], nullptr);
  EXPECT_EQ(answers[1], nullptr);
  EXPECT_EQ(answers[2], nullptr);
  EXPECT_NE(answers[3], nullptr);
  EXPECT_EQ(windows->PendingWorks(), 0);
  // The refused paths leave no entry behind, so WinA is the one window counted.
  EXPECT_EQ(windows->WindowCount(), 1);
  // Nothing was published for the refused ones.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "MsgOnCreateWindow UI/Window/WinA"), 1);
  // Had a refused request run a hook or sent a notification, its line would stand before this one.
  EXPECT_EQ(trace.front(), "UI/Window/WinA PostCreate");
}

TEST_F(SysWindowTest, AFailingCallbackIsReportedAndTheNextRequestStillRuns) {
  LogCapture log;
  // The exception is caught around the callback and logged, so it neither reaches this test nor
  // leaves the request at the head of the queue.
  windows->OpenWindow("UI/Window/WinA", {}, [](ViewWindow*, const platform::Value&) { throw std::runtime_error("caller broke"); });
  windows->OpenWindow("UI/Window/WinB");
  EXPECT_TRUE(log.ContainsPart("caller broke"));
  EXPECT_NE(windows->GetWindow("UI/Window/WinB"), nullptr);
  EXPECT_EQ(windows->PendingWorks(), 0);
}

TEST_F(SysWindowTest, FailingHooksAreReportedAndTheStepsStillComplete) {
  LogCapture log;
  // Has to be set before the open, since PostCreate runs inside it.
  WinProbe::failHooks = true;
  ViewWindow* answered = nullptr;
  windows->OpenWindow("UI/Window/WinA", {}, [&](ViewWindow* w, const platform::Value&) { answered = w; });
  // Reset before the first assertion, because a failing ASSERT returns at once and would leave the
  // static flag on for later tests.
  WinProbe::failHooks = false;
  EXPECT_TRUE(log.ContainsPart("PostCreate failed"));
  EXPECT_TRUE(log.ContainsPart("PostOpen failed"));
  ASSERT_NE(answered, nullptr);
  EXPECT_TRUE(answered->IsOpen());
  // The same four steps as in a successful open: a throwing hook is logged and its notification
  // still follows.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinA PostCreate", "MsgOnCreateWindow UI/Window/WinA", "UI/Window/WinA PostOpen",
                          "MsgOnOpenWindow UI/Window/WinA"}));
  windows->OpenWindow("UI/Window/WinB");
  EXPECT_NE(windows->GetWindow("UI/Window/WinB"), nullptr);
}

TEST_F(SysWindowTest, AnAsynchronousOpenHoldsLaterRequestsUntilItsLoadLands) {
  ContentFolder content(dir / "content");
  content.Text("Assets/Content/UI/Window/WinAsync.prefab",
               R"({"name":"WinAsync","rectTransform":{},"components":[{"type":"Canvas"},{"type":"ViewWindow"}]})");
  // Packs the folder into the bundle directory under packaged, so that the window is loaded from a
  // bundle instead of a loose file.
  BundleContent(CRISP_CONTENT_TOOL, content.root(), packaged + "/AB");
  const std::string path = "Assets/Content/UI/Window/WinAsync.prefab";
  ViewWindow* answered = nullptr;
  // The 7 at the end of the call is handed back to the callback untouched as its data.
  windows->OpenWindowAsync(path, {}, [&](ViewWindow* w, const platform::Value& data) {
    answered = w;
    EXPECT_EQ(std::any_cast<int>(data), 7);
  }, 7);
  windows->HideWindow(path);
  // The open is still loading and the hide waits behind it. Run at once, the hide would find no
  // window to act on.
  EXPECT_EQ(windows->PendingWorks(), 2);
  EXPECT_EQ(answered, nullptr);
  // Limits the wait by the real clock, so a load that never lands fails the assertion below
  // instead of hanging the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (windows->PendingWorks() > 0 && std::chrono::steady_clock::now() < deadline) StepFrame(1e-4);
  ASSERT_EQ(windows->PendingWorks(), 0);
  ASSERT_NE(answered, nullptr);
  EXPECT_TRUE(answered->IsOpen());
  // Inactive although open: the hide ran after the open and changes visibility alone.
  EXPECT_FALSE(answered->gameObject()->activeSelf());
  const auto open = std::find(trace.begin(), trace.end(), "MsgOnOpenWindow " + path);
  const auto hide = std::find(trace.begin(), trace.end(), "MsgOnHideWindow " + path);
  ASSERT_NE(open, trace.end());
  ASSERT_NE(hide, trace.end());
  EXPECT_LT(open, hide);
}

TEST_F(SysWindowTest, ACloseMethodDelaysDestructionAndItsActionBelongsToThatOpening) {
  // The file holds the short name Fade, which leads to the handlers registered as CloseMethodFade
  // and OpenMethodFade.
  WriteWindow("UI/Window/WinFade", "WinProbe", {{"closeMethod", "Fade"}, {"openMethod", "Fade"}});
  windows->OpenWindow("UI/Window/WinFade");
  WinProbe* first = Probe("UI/Window/WinFade");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "UI/Window/WinFade OpenMethodFade"), trace.end());
  trace.clear();
  windows->CloseWindow("UI/Window/WinFade");
  // The close notification does not wait for the animation. PreDestroy is missing here because it
  // belongs to the destruction, which the kept action sets off.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinFade PreClose", "UI/Window/WinFade CloseMethodFade", "MsgOnCloseWindow UI/Window/WinFade"}));
  EXPECT_EQ(windows->GetWindow("UI/Window/WinFade"), first);
  EXPECT_FALSE(first->IsOpen());
  // The object stays active so that the animation can be seen, but its raycaster is off, so it
  // takes no more pointer input.
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_FALSE(first->GetComponent<platform::ui::GraphicRaycaster>()->enabled());
  // A copy is needed because it must outlast the first window, whose own member goes away with it.
  std::function<void()> stale = first->closeDone;

  // Reopened before the action came: the action no longer destroys it.
  windows->OpenWindow("UI/Window/WinFade");
  stale();
  EXPECT_EQ(windows->GetWindow("UI/Window/WinFade"), first);
  EXPECT_TRUE(first->IsOpen());

  // Destroyed and made anew: the old window's late action leaves the new one registered.
  windows->DestroyWindow("UI/Window/WinFade");
  StepFrame();
  windows->OpenWindow("UI/Window/WinFade");
  WinProbe* second = Probe("UI/Window/WinFade");
  ASSERT_NE(second, nullptr);
  // The new window has the same path, so the old action has to notice by something other than the
  // path that its opening is over.
  stale();
  EXPECT_EQ(windows->GetWindow("UI/Window/WinFade"), second);

  // The action of the current opening does destroy it.
  windows->CloseWindow("UI/Window/WinFade");
  trace.clear();
  second->closeDone();
  EXPECT_EQ(windows->GetWindow("UI/Window/WinFade"), nullptr);
  // The close notification went out when closing began, so the action adds just the destruction
  // steps.
  EXPECT_EQ(trace, (Lines{"UI/Window/WinFade PreDestroy", "MsgOnDestroyWindow UI/Window/WinFade"}));
}

TEST_F(SysWindowTest, AStaleWindowCannotUnregisterTheLiveOneOfItsPath) {
  WinProbe* a = Created("UI/Window/WinA");
  WinProbe* b = Created("UI/Window/WinB");
  b->SetPath("UI/Window/WinA");  // b now claims a's name
  // The registry still maps this path to a. Removing by path alone would drop a, so the entry is
  // compared with the window being destroyed, and no destroy notification is sent for b.
  windows->DestroyWindowInternal(b);
  EXPECT_EQ(windows->GetWindow("UI/Window/WinA"), a);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "MsgOnDestroyWindow UI/Window/WinA"), 0);
}

TEST_F(SysWindowTest, EscapeClosesTheTopmostOpenWindowThatAcceptsIt) {
  WriteWindow("UI/Window/WinE1", "WinProbe", {{"escape", true}, {"layer", 2}});
  WriteWindow("UI/Window/WinE2", "WinProbe", {{"escape", true}, {"layer", 2}});
  WriteWindow("UI/Window/WinTop", "WinProbe", {{"escape", false}, {"layer", 9}});
  windows->OpenWindow("UI/Window/WinE1");
  windows->OpenWindow("UI/Window/WinE2");
  windows->OpenWindow("UI/Window/WinTop");
  // WinTop is in the highest layer but does not accept the key, so it is passed over and does not
  // block it. E1 and E2 share layer 2, where the one opened later is on top.
  platform::InputFeed::Back();
  StepFrame();
  EXPECT_EQ(windows->GetWindow("UI/Window/WinE2"), nullptr);
  EXPECT_NE(windows->GetWindow("UI/Window/WinE1"), nullptr);

  // Opened anew, E2 is above E1 again until E1 is shown, which gives E1 the higher order.
  windows->OpenWindow("UI/Window/WinE2");
  windows->ShowWindow("UI/Window/WinE1");  // rises above E2 in its layer
  windows->HideWindow("UI/Window/WinE1");  // hidden windows still count as open
  platform::InputFeed::Back();
  StepFrame();
  EXPECT_EQ(windows->GetWindow("UI/Window/WinE1"), nullptr);
  EXPECT_NE(windows->GetWindow("UI/Window/WinE2"), nullptr);
  EXPECT_NE(windows->GetWindow("UI/Window/WinTop"), nullptr);
}

TEST_F(SysWindowTest, CanvasesAreSortedByLayerAndOpenOrderWithARunningOffset) {
  WriteWindow("UI/Window/WinLow", "WinProbe", {{"layer", 0}},
              {Rect("Inner", 0, 0, 10, 10, {{{"type", "Canvas"}}}), Rect("Plain", 0, 0, 10, 10, nlohmann::json::array())});
  WriteWindow("UI/Window/WinHigh", "WinProbe", {{"layer", 1}});
  // Opened first but sorted second: the layer counts before the open order.
  windows->OpenWindow("UI/Window/WinHigh");
  windows->OpenWindow("UI/Window/WinLow");
  EXPECT_TRUE(windows->IsDirty());
  StepFrame();
  EXPECT_FALSE(windows->IsDirty());
  ViewWindow* low = windows->GetWindow("UI/Window/WinLow");
  ViewWindow* high = windows->GetWindow("UI/Window/WinHigh");
  std::vector<platform::ui::Canvas*> canvases;
  low->gameObject()->GetComponentsInChildren(canvases, true);
  // The root and Inner have a canvas; Plain has none and so takes no place in the order.
  ASSERT_EQ(canvases.size(), 2u);
  EXPECT_TRUE(canvases[0]->overrideSorting());
  // The order is 5000 plus 1000 per layer plus an offset that grows by 10 with each canvas across
  // all windows. Low gets 5000 and 5010, and High in layer 1 gets 5000 + 1000 + 20 = 6020.
  EXPECT_EQ(canvases[0]->sortingOrder(), 5000);
  EXPECT_EQ(canvases[1]->sortingOrder(), 5010);
  EXPECT_EQ(high->GetComponent<platform::ui::Canvas>()->sortingOrder(), 6020);
  // A layer change re-sorts at the next late update.
  low->SetLayer(3);
  StepFrame();
  // High now comes first with offset 0, giving 6000. Low's root follows with 5000 + 3000 + 10 =
  // 8010.
  EXPECT_EQ(high->GetComponent<platform::ui::Canvas>()->sortingOrder(), 6000);
  EXPECT_EQ(low->GetComponent<platform::ui::Canvas>()->sortingOrder(), 8010);

  windows->DestroyAllWindows();
  EXPECT_EQ(windows->WindowCount(), 0);
  windows->OpenWindow("UI/Window/WinA");
  // Once all windows are destroyed, the open order starts from 0 again.
  EXPECT_EQ(windows->GetWindow("UI/Window/WinA")->GetOpenOrder(), 0);
}

TEST_F(SysWindowTest, BulkRequestsActOnTheWindowsThereWhenTheyRun) {
  WriteWindow("UI/Window/WinL2", "WinProbe", {{"layer", 2}});
  windows->OpenWindow("UI/Window/WinA");
  windows->OpenWindow("UI/Window/WinB");
  windows->OpenWindow("UI/Window/WinL2");
  windows->DestroyAllWindowsByLayer(2);
  EXPECT_EQ(windows->GetWindow("UI/Window/WinL2"), nullptr);
  // WinA and WinB name no layer in their files and survive, so the default layer is not 2.
  EXPECT_EQ(windows->WindowCount(), 2);
  windows->CloseAllWindows();
  EXPECT_EQ(windows->WindowCount(), 0);
}

TEST_F(SysWindowTest, NotificationsReachOnlyRegisteredHandlersWhileTheWindowListens) {
  WinProbe* a = Created("UI/Window/WinA");
  auto* listener = a->gameObject()->AddComponent<LoadingListener>();
  windows->OpenWindow("UI/Window/WinA");
  a->Listen(SysNotify::NotifyIdSystem);
  // Listening twice registers twice, so a single notification is delivered two times, to the
  // window and to the component beside it.
  a->Listen(SysNotify::NotifyIdSystem);
  trace.clear();
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "MsgOnStartLoading");
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "Secret");
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "OnButtonClickSure");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "UI/Window/WinA MsgOnStartLoading MsgOnStartLoading"), 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "UI/Window/WinA Secret"), 0);
  EXPECT_EQ(listener->count, 2);
  windows->CloseWindow("UI/Window/WinA");
  // Closing removes both registrations, not just one of them.
  EXPECT_EQ(SysNotify::Instance()->ObserverCount(SysNotify::NotifyIdSystem), 1);  // the fixture's own
}

TEST_F(SysWindowTest, ADestroyedWindowLeavesTheBusEvenIfItWasNeverOpened) {
  WinProbe* a = Created("UI/Window/WinA");
  a->Listen(77);
  // The window was created but never opened, so leaving the bus must hang on its destruction and
  // not on the closing steps.
  EXPECT_EQ(SysNotify::Instance()->ObserverCount(77), 1);
  windows->DestroyWindow("UI/Window/WinA");
  // Checked before the next frame: the registration ends with the destroy request itself.
  EXPECT_EQ(SysNotify::Instance()->ObserverCount(77), 0);
  StepFrame();
  SysNotify::Instance()->Notify(77, "MsgOnStartLoading");  // nobody there: no call into a freed window
}

TEST_F(SysWindowTest, EventsReachOnlyEventHandlersAndFailuresAreReported) {
  WinProbe* a = Created("UI/Window/WinA");
  LogCapture log;
  trace.clear();
  a->OnEvent("Secret", {});
  // A notification handler is not an event, so the name finds nothing in that role. If it were
  // called, it would read the name of a null message.
  a->OnEvent("MsgOnStartLoading", {platform::Value(static_cast<NotifyMessage*>(nullptr))});
  a->OnEvent("NoSuchHandler", {platform::Value(1)});
  EXPECT_TRUE(trace.empty());
  // Names without an event handler are ignored in silence, so a log entry appears only when a
  // handler that was found throws.
  EXPECT_EQ(log.Count(), 0u);
  a->OnEvent("Explode", {platform::Value(a->gameObject())});
  EXPECT_TRUE(log.ContainsPart("handler failed"));
}

}  // namespace
}  // namespace crisp::testing
