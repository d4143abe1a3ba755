// The splash, the loading window following MgrLoading, the wait spinner and the window launcher.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Internal/Loading/MgrLoading.h"
#include "Internal/Windows/WinLauncher.h"
#include "Internal/Windows/WinLoading.h"
#include "Internal/Windows/WinSplash.h"
#include "Internal/Windows/WinWait.h"
#include "LauncherWindowFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

class LoadingAndSplashTest : public LauncherWindowFixture {
 protected:
  WinLoading* Loading() { return Window<WinLoading>(WinLoading::Path); }
  std::string Percent() { return Loading()->bindings->textPercent->text(); }
};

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
  StepFrames(6, 0.05);
  EXPECT_EQ(handedOver, 1);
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
  EXPECT_EQ(Percent(), "99%");

  loading->StartLoading();  // while open: back to nothing
  EXPECT_EQ(Percent(), "0%");
  EXPECT_EQ(Loading()->bindings->textTip->text(), "");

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
  StepFrames(4, 0.1);
  EXPECT_FALSE(content->activeSelf());
  StepFrames(2, 0.1);
  EXPECT_TRUE(content->activeSelf());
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

}  // namespace
}  // namespace crisp::testing
