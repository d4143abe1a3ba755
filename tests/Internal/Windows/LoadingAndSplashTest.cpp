// The splash, the loading window following MgrLoading, the wait spinner and the window launcher.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Internal/Loading/MgrLoading.h"
#include "Internal/Windows/WinLauncher.h"
#include "Internal/Windows/WinLoading.h"
#include "Internal/Windows/WinSplash.h"
#include "Internal/Windows/WinWait.h"
#include "LauncherWindowFixture.h"
#include "Library/Core/IObserver.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/Core/NotifySubscription.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/SysNotify.h"
#include "common/AssetContent.h"
#include "common/ContentFolder.h"
#include "platform/render/Texture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

// Drives the launcher's windows frame by frame on the fixture's live engine and checks what they
// show at given moments. Time is simulated: each StepFrames(n, dt) call advances the engine by n
// times dt seconds, so the step counts are tied to the fade, delay and animation lengths and must
// change together with them. Work that finishes at no fixed frame is awaited with StepUntil
// instead. Window pointers come from the window manager by path and turn null once a window is
// gone, which is how the tests see a window close.
class LoadingAndSplashTest : public LauncherWindowFixture {
 protected:
  WinLoading* Loading() { return Window<WinLoading>(WinLoading::Path); }
  // Dereferences the window without a check, so a test must first assert that Loading() is not
  // null.
  std::string Percent() { return Loading()->bindings->textPercent->text(); }
};

// The alpha checks sit inside the phases, away from their borders: at 0.45 s the picture is fully
// opaque, at 1.45 s it is partly faded, and by 1.75 s the window is gone. The picture is 512 wide
// and the logo must take that size instead of stretching to the 640 x 360 screen.
TEST_F(LoadingAndSplashTest, TheSplashShowsThePictureAtItsSizeFadesAndThenHandsOver) {
  auto* picture = platform::Resources::Load<platform::Texture2D>("UI/Launcher/Splash");
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width(), 512);
  int handedOver = 0;
  platform::Value seen;
  WinSplash::OpenInstance(
      picture, [&](const platform::Value& userData) { ++handedOver, seen = userData; }, 42);
  WinSplash* splash = Window<WinSplash>(WinSplash::Path);
  ASSERT_NE(splash, nullptr);
  platform::ui::RawImage* logo = splash->bindings->textureLogo;
  EXPECT_EQ(logo->transform()->asRect()->sizeDelta(), (platform::Vector2{512, 256}));
  StepFrames(9, 0.05);  // 0.45 s: faded in, showing
  EXPECT_FLOAT_EQ(logo->color().a, 1);
  ExpectLooksLike("splash");
  StepFrames(20, 0.05);  // 1.45 s: fading out
  EXPECT_GT(logo->color().a, 0);
  EXPECT_LT(logo->color().a, 1);
  EXPECT_EQ(handedOver, 0);
  // Six more steps reach 1.75 s. The counter was still 0 during the fade, so the callback belongs
  // to the end of the splash, and a count of 1 rules out a second call in later frames.
  StepFrames(6, 0.05);
  EXPECT_EQ(handedOver, 1);
  // The user data travels as an untyped value; any_cast throws if it comes back as anything but an
  // int.
  EXPECT_EQ(std::any_cast<int>(seen), 42);
  EXPECT_EQ(windows->GetWindow(WinSplash::Path), nullptr);
}

TEST_F(LoadingAndSplashTest, TheLoadingWindowFollowsTheLoadingServiceAndClosesTwoFramesAfterItsEnd) {
  MgrLoading* loading = MgrLoading::Instance();
  loading->StartLoading();
  ASSERT_NE(Loading(), nullptr);
  EXPECT_EQ(Percent(), "0%");
  loading->SetTip("Downloading...");
  loading->SetTip("1.00MB/4.00MB");  // the window reads the service: the second text wins
  EXPECT_EQ(Loading()->bindings->textTip->text(), "1.00MB/4.00MB");
  // The target is 0.5 over one second. Three steps of 0.25 s leave the slider on its way, so only
  // a range is checked; three more make 1.5 s, past the duration, where the value must rest
  // exactly on the target and not overshoot.
  loading->SetProgress(0.5f, 1);
  StepFrames(3, 0.25);  // halfway through the animation
  const float halfway = Loading()->bindings->sliderProgress->value();
  EXPECT_GT(halfway, 0.1f);
  EXPECT_LT(halfway, 0.5f);
  StepFrames(3, 0.25);
  EXPECT_FLOAT_EQ(Loading()->bindings->sliderProgress->value(), 0.5f);
  EXPECT_EQ(Percent(), "50%");
  ExpectLooksLike("loading_half");
  loading->SetProgress(0.999f, 0);  // no duration: the target at the next tick
  StepFrames(2);
  // 99.9 percent is floored, so the text does not claim 100% before loading has ended.
  EXPECT_EQ(Percent(), "99%");

  loading->StartLoading();  // while open: back to nothing
  EXPECT_EQ(Percent(), "0%");
  EXPECT_EQ(Loading()->bindings->textTip->text(), "");

  // Stopping does not close the window at once: after two frames it still stands and shows 100%,
  // so the player sees the full bar, and two frames later it is gone.
  loading->StopLoading();
  StepFrame();
  StepFrame();
  EXPECT_EQ(Percent(), "100%");
  ASSERT_NE(Loading(), nullptr);
  StepFrames(2);
  EXPECT_EQ(Loading(), nullptr);
}

TEST_F(LoadingAndSplashTest, TheWaitSpinnerShowsAfterItsDelayAndTurns) {
  auto arg = std::make_shared<OpenWindowArgWait>();
  arg->delay = 0.5f;
  WinWait::OpenInstance(arg);
  WinWait* wait = Window<WinWait>(WinWait::Path);
  ASSERT_NE(wait, nullptr);
  platform::GameObject* content = wait->bindings->rtContent->gameObject();
  EXPECT_FALSE(content->activeSelf());
  // 0.4 s is still short of the 0.5 s delay; the next two steps reach 0.6 s and pass it. Stepping
  // to exactly 0.5 s would make the result hang on rounding.
  StepFrames(4, 0.1);
  EXPECT_FALSE(content->activeSelf());
  StepFrames(2, 0.1);
  EXPECT_TRUE(content->activeSelf());
  // Another 0.25 s at one turn a second is about a quarter turn, so the angle stays well inside
  // the two bounds.
  StepFrames(5, 0.05);
  EXPECT_GT(wait->angle, 0);  // turning, one turn a second
  EXPECT_LT(wait->angle, 360);
  ExpectLooksLike("wait");

  WinWait::DestroyInstance();
  StepFrame();
  WinWait::OpenInstance();  // without argument: at once
  ASSERT_NE(Window<WinWait>(WinWait::Path), nullptr);
  EXPECT_TRUE(Window<WinWait>(WinWait::Path)->bindings->rtContent->gameObject()->activeSelf());
}

// Both requests are made before a frame runs, so the second has to wait behind the first. Neither
// prefab exists, and each caller must still be told, with a null window, or it would wait forever.
// A failed request must also leave the queue and take the spinner down with it.
TEST_F(LoadingAndSplashTest, TheWindowLauncherServesRequestsInTurnAndReportsWindowsItCouldNotCreate) {
  std::vector<std::string> calls;
  WinLauncher::OpenInstance([&](ViewWindow* w) { calls.push_back(std::string("first ") + (w ? "window" : "none")); },
                            "UI/Window/NoSuchWindow.prefab");
  WinLauncher::OpenInstance([&](ViewWindow* w) { calls.push_back(std::string("second ") + (w ? "window" : "none")); },
                            "UI/Window/NoSuchWindowEither.prefab");
  WinLauncher* launcher = Window<WinLauncher>(WinLauncher::Path);
  ASSERT_NE(launcher, nullptr);
  ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first none", "second none"}));
  EXPECT_EQ(launcher->works.Count(), 0);
  EXPECT_FALSE(launcher->bindings->rtContent->gameObject()->activeSelf());  // no spinner left
}

// The game's windows, from bundles: the second request is created only after the first window was
// opened and its caller told.
TEST_F(LoadingAndSplashTest, TheWindowLauncherOpensBundledWindowsOneAfterTheOther) {
  TempDir source;
  const ContentFolder content(source.str());
  for (const char* name : {"WinA", "WinB"}) {
    content.Text(
        std::string("Assets/Content/UI/Game/") + name + ".prefab",
        std::string(R"({"name":")") + name +
            R"(","rectTransform":{"anchorMin":[0,0],"anchorMax":[1,1]},"components":[{"type":"Canvas"},{"type":"ViewWindow"}]})");
  }
  BundleContent(CRISP_CONTENT_TOOL, content.root(), packaged / "AB");
  // Empty until the callback runs, which keeps "not answered yet" apart from "answered with
  // failure". The manifest must be loaded before the windows are requested, since they come from
  // the bundles just built.
  std::optional<bool> manifest;
  SysAsset::Instance()->LoadManifest([&](bool ok) { manifest = ok; });
  ASSERT_TRUE(StepUntil([&] { return manifest.has_value(); }));
  ASSERT_TRUE(*manifest);

  struct Trace : IObserver {
    std::vector<std::string>* lines;
    void OnNotify(NotifyMessage* message) override {
      // Other messages arrive under the same id, so the cast may give null; those get an empty
      // path and are dropped. The "/Game/" filter also keeps the launcher's own window out of the
      // trace.
      auto* typed = dynamic_cast<NotifyMessageT1<ViewWindow*>*>(message);
      const std::string path = typed != nullptr && typed->arg1() != nullptr ? typed->arg1()->path : "";
      if (path.find("/Game/") != std::string::npos)
        lines->push_back(message->name() + " " + path.substr(path.rfind('/') + 1));
    }
  };
  std::vector<std::string> lines;
  Trace trace;
  trace.lines = &lines;
  // Declared after the trace and its lines, so it is destroyed before the objects it refers to.
  NotifySubscription subscription(SysNotify::NotifyIdSystem, &trace);
  for (const char* name : {"WinA", "WinB"}) {
    WinLauncher::OpenInstance(
        [&lines, name](ViewWindow* w) {
          lines.push_back(std::string("cb ") + name + (w && w->IsOpen() ? " open" : " none"));
        },
        std::string("Assets/Content/UI/Game/") + name + ".prefab");
  }
  // Three lines for each of the two windows: created, opened, caller told. The exact order
  // matters, as a WinB line before "cb WinA open" would mean the requests overlapped.
  ASSERT_TRUE(StepUntil([&] { return lines.size() >= 6; }));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"MsgOnCreateWindow WinA.prefab", "MsgOnOpenWindow WinA.prefab", "cb WinA open",
                                      "MsgOnCreateWindow WinB.prefab", "MsgOnOpenWindow WinB.prefab", "cb WinB open"}));
}

}  // namespace
}  // namespace crisp::testing
