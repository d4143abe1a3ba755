// The upgrade screen against nginx serving content from the content tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "Internal/Windows/WinUpgrade.h"
#include "LauncherWindowFixture.h"
#include "common/NginxServer.h"
#include "common/UpdateContent.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

class UpgradeWindowTest : public LauncherWindowFixture {
 protected:
  void SetUp() override {
    LauncherWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    UpdateContent::Install(UpdateContent::Publish(work.path() / "old", {{"keep.bin", "k"}}, "1.0.1"), packaged.path());
    std::map<std::string, std::string> files;
    for (int i = 0; i < 4; ++i) files["u" + std::to_string(i) + ".ab"] = UpdateContent::Payload(40000, 7 + i);
    UpdateContent::Serve(UpdateContent::Publish(work.path() / "new", files, "1.0.2"), nginx.Root());
    upgrade->cdn = nginx.Url("");
    upgrade->retryDelayMin = 0.05f;
    upgrade->retryDelayMax = 0.1f;
    upgrade->requestTimeout = 5;
    std::optional<CheckUpdateResult> checked;
    upgrade->StartCoroutine(upgrade->CheckUpdateInternal([&](CheckUpdateResult r) { checked = r; }));
    ASSERT_TRUE(StepUntil([&] { return checked.has_value(); }, 0.05));
    ASSERT_EQ(*checked, CheckUpdateResult::AssetsUpdate);
  }
  WinUpgrade* Open() {
    auto arg = std::make_shared<WinUpgradeArg>();
    arg->cb = [this] { ++done; };
    WinUpgrade::OpenInstance(arg);
    return Window<WinUpgrade>(WinUpgrade::Path);
  }

  NginxServer nginx;
  TempDir work;
  int done = 0;
};

TEST_F(UpgradeWindowTest, ACompletedDownloadFillsTheBarAndThenCallsBack) {
  WinUpgrade* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->bindings->textTip->text(), "");
  EXPECT_EQ(window->bindings->textProgressValue->text(), "0%");
  // The background covers the 640 x 360 screen without distortion: 256 x 512 becomes 640 x 1280.
  EXPECT_EQ(window->bindings->imageBackground->transform()->asRect()->sizeDelta(), (platform::Vector2{1280, 2560}));
  ASSERT_TRUE(StepUntil([&] { return window->bindings->textTip->text() == "Download Complete"; }, 0.05));
  EXPECT_EQ(done, 0);
  StepFrames(11, 0.05);  // the bar runs to its end over 0.5 s
  EXPECT_EQ(window->bindings->textProgressValue->text(), "100%");
  ExpectLooksLike("upgrade_complete");
  EXPECT_EQ(done, 0);
  StepFrames(11, 0.05);  // and half a second later the caller hears of it
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(std::filesystem::exists(persistent.path() / "AB" / "u3.ab"));
}

TEST_F(UpgradeWindowTest, AFailedDownloadLeavesTheWindowAsItIs) {
  std::filesystem::remove(nginx.Root() / "StreamingAssets/AB/files.txt");
  WinUpgrade* window = Open();
  ASSERT_NE(window, nullptr);
  std::optional<bool> result;
  // The window's own download and a second one that reports to the test end alike.
  upgrade->DownloadFileList([&](bool ok) { result = ok; });
  ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 0.05));
  EXPECT_FALSE(*result);
  StepFrames(30, 0.05);
  EXPECT_EQ(window->bindings->textTip->text(), "");
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(window->IsOpen());
}

}  // namespace
}  // namespace crisp::testing
