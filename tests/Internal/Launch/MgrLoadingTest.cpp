#include "Internal/Loading/MgrLoading.h"

#include <gtest/gtest.h>

#include "Internal/Launch/LauncherTypes.h"
#include "LaunchFixture.h"
#include "Library/Core/IObserver.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/Core/SysNotify.h"

namespace crisp::testing {
namespace {

// What an observer of the system channel reads from the service while handling each message.
struct Seen {
  std::string name;
  float progress;
  float duration;
  std::string tip;
};

class LoadingObserver : public IObserver {
 public:
  void OnNotify(NotifyMessage* message) override {
    const MgrLoading* loading = MgrLoading::Instance();
    seen.push_back({std::string(message->name()), loading->progress, loading->duration, loading->tip});
  }
  std::vector<Seen> seen;
};

class MgrLoadingTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterLauncherTypes();
    LauncherWindowHost::Install(presenter);
    SysNotify::Instance()->AddObserver(SysNotify::NotifyIdSystem, &observer);
  }
  void TearDown() override {
    SysNotify::Instance()->RemoveObserver(SysNotify::NotifyIdSystem, &observer);
    LauncherWindowHost::Install(nullptr);
    EngineFixture::TearDown();
  }
  std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
  LoadingObserver observer;
};

TEST_F(MgrLoadingTest, ObserversReadTheNewStateWithEachMessage) {
  MgrLoading* loading = MgrLoading::Instance();
  // Before any start: stored and announced all the same.
  loading->SetProgress(0.5f, 2);
  loading->SetTip("first");
  loading->SetTip("second");
  loading->StartLoading();
  loading->StopLoading();
  ASSERT_EQ(observer.seen.size(), 5u);
  EXPECT_EQ(observer.seen[0].name, "MsgOnSetLoadingProgress");
  EXPECT_EQ(observer.seen[0].progress, 0.5f);
  EXPECT_EQ(observer.seen[0].duration, 2.0f);
  EXPECT_EQ(observer.seen[1].name, "MsgOnSetLoadingTip");
  EXPECT_EQ(observer.seen[1].tip, "first");
  EXPECT_EQ(observer.seen[2].tip, "second");
  // The start resets progress and tip, keeps the duration, and opens the loading window first.
  EXPECT_EQ(observer.seen[3].name, "MsgOnStartLoading");
  EXPECT_EQ(observer.seen[3].progress, 0.0f);
  EXPECT_EQ(observer.seen[3].duration, 2.0f);
  EXPECT_EQ(observer.seen[3].tip, "");
  EXPECT_EQ(presenter->windows, std::vector<std::string>{"UI/Window/WinLoading"});
  // The stop changes nothing.
  EXPECT_EQ(observer.seen[4].name, "MsgOnStopLoading");
  EXPECT_EQ(loading->tip, "");
  EXPECT_EQ(loading->duration, 2.0f);
}

}  // namespace
}  // namespace crisp::testing
