// The message box and the cache repair prompt, pressed through the event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Internal/CacheFiles.h"
#include "Internal/FileEntry.h"
#include "Internal/UpdateLocations.h"
#include "Internal/Windows/LauncherWidgets.h"
#include "Internal/Windows/WinFixCache.h"
#include "Internal/Windows/WinMsgError.h"
#include "LauncherWindowFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace crisp::testing {
namespace {

// Opens message boxes, presses their buttons with simulated mouse clicks and checks both what is
// shown and what the callback receives. An empty optional stands for "no answer yet", which keeps
// it apart from a cancel, answered as false. The repair tests build on the same helpers: they
// damage a cache on disk, press through the prompt and the question box, then compare the files
// and the outcome box. Question and outcome share one window path, so a box must be looked up
// again after each click and a pointer to the earlier one dropped.
class MessageBoxTest : public LauncherWindowFixture {
 protected:
  // Opens the box; `answer` receives the callback's value.
  WinMsgError* Open(const std::string& button1, const std::string& button2, std::optional<bool>* answer) {
    auto arg = std::make_shared<MsgErrorArg>();
    arg->title = "Update";
    arg->content = "New content is ready.";
    arg->button1 = button1;
    arg->button2 = button2;
    arg->callback = [answer](bool confirmed) { *answer = confirmed; };
    WinMsgError::OpenInstance(arg);
    StepFrames(2);
    return Window<WinMsgError>(WinMsgError::Path);
  }
  // Looks at the whole hierarchy, so a button under a hidden parent counts as hidden too.
  static bool Shown(platform::ui::Button* button) {
    return button != nullptr && button->gameObject()->activeInHierarchy();
  }
  // A missing or closed box gives an empty title, so tests can compare the result directly without
  // checking for null first.
  std::string Title() {
    WinMsgError* box = Window<WinMsgError>(WinMsgError::Path);
    return box != nullptr && box->IsOpen() ? box->bindings->textTitle->text() : "";
  }
};

struct ButtonCase {
  const char* button1;
  const char* button2;
  bool sureShown, cancelShown;
  const char* press;           // child path pressed, or nullptr
  std::optional<bool> answer;  // what the callback receives
};

// A button with an empty text is hidden. The last row has neither button, so a click on the frame
// must not answer, and closing the box from code must not call the callback either: the optional
// stays empty. Every row ends with the box gone, since the next one opens it again under the same
// path.
TEST_F(MessageBoxTest, ButtonsShowByTheirTextsAndAnswerOnceAfterClosingTheBox) {
  const ButtonCase cases[] = {
      {"OK", "Cancel", true, true, "FramePop/Buttons/ButtonSure", true},
      {"OK", "Cancel", true, true, "FramePop/Buttons/ButtonCancel", false},
      {"OK", "", true, false, "FramePop/Buttons/ButtonSure", true},
      {"", "", false, false, nullptr, std::nullopt},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(std::string(c.button1) + "|" + c.button2 + "|" + (c.press ? c.press : "-"));
    std::optional<bool> answer;
    WinMsgError* box = Open(c.button1, c.button2, &answer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->bindings->textTitle->text(), "Update");
    EXPECT_EQ(box->bindings->textSure->text(), c.button1);
    EXPECT_EQ(Shown(box->bindings->buttonSure), c.sureShown);
    EXPECT_EQ(Shown(box->bindings->buttonCancel), c.cancelShown);
    if (c.press != nullptr) {
      Click(box, c.press);
      EXPECT_EQ(windows->GetWindow(WinMsgError::Path), nullptr);  // closed and gone
    } else {
      Click(box, "FramePop");  // nothing to press: the box stays
      EXPECT_TRUE(box->IsOpen());
      box->Close();
      StepFrame();
    }
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(MessageBoxTest, LooksRightInLandscapeAndPortrait) {
  std::optional<bool> answer;
  auto arg = std::make_shared<MsgErrorArg>();
  arg->content = "Failed to download the manifest file, please click retry!";
  WinMsgError::OpenInstance(arg);
  StepFrames(2);
  ExpectLooksLike("msg_error_landscape");
  // Drops the old render target as well, so the next picture is taken at 360 x 640. Click finds
  // the button from its current corners, which is why the press below also tests the portrait
  // layout.
  SetScreen(360, 640);
  StepFrames(2);
  ExpectLooksLike("msg_error_portrait");
  // Still pressable in portrait.
  arg->callback = [&](bool confirmed) { answer = confirmed; };
  Click(Window<WinMsgError>(WinMsgError::Path), "FramePop/Buttons/ButtonCancel");
  EXPECT_EQ(answer, false);
}

TEST_F(MessageBoxTest, TheLauncherAsksThroughTheMessageBoxAndAnswersItselfWhenThereIsNone) {
  std::optional<bool> answer;
  MsgErrorArg arg;
  arg.content = "A new version has been detected, please download again!";
  arg.button2 = "";
  arg.callback = [&](bool confirmed) { answer = confirmed; };
  LauncherWindowHost::OpenMessage(arg);
  WinMsgError* box = Window<WinMsgError>(WinMsgError::Path);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->bindings->textContent->text(), arg.content);
  StepFrames(3);
  EXPECT_EQ(answer, std::nullopt);  // the player has to answer
  Click(box, "FramePop/Buttons/ButtonSure");
  EXPECT_EQ(answer, true);

  // A package without the message box's template: answered as headless, at the next frame.
  TempDir empty;
  // The template was loaded by the first half of the test, so it is unloaded before the root moves
  // to the empty directory; a copy still in memory could otherwise open the box anyway.
  platform::Resources::UnloadAsset(platform::Resources::Load(WinMsgError::Path));
  platform::Resources::OverrideRoot(empty.str());
  // Cleared so that the true from the first half cannot pass for the automatic answer.
  answer.reset();
  LauncherWindowHost::OpenMessage(arg);
  EXPECT_EQ(windows->GetWindow(WinMsgError::Path), nullptr);
  StepFrames(2);
  EXPECT_EQ(answer, true);
  // The root is a global setting and the empty directory belongs to this test, so the shared
  // resources are put back.
  platform::Resources::OverrideRoot(CRISP_PACKAGED_RESOURCES);
}

// The repair prompt: the question, then the repair itself, then its outcome.
class FixCacheTest : public MessageBoxTest {
 protected:
  void SetUp() override {
    MessageBoxTest::SetUp();
    // A failed ASSERT in the base only returns from the base's SetUp, so without this check the
    // setup would go on with a half-built engine.
    if (HasFatalFailure()) return;
    cache = UpdateLocations::CacheDirectory();
    std::filesystem::create_directories(cache);
    std::filesystem::create_directories(UpdateLocations::PackagedDirectory());
    // One cached bundle whose bytes no longer match the index: the repair deletes it and drops
    // its entry (no packaged copy either), which rewrites the index.
    Write(cache + "/bundle.ab", "damaged bytes");
    Write(cache + "/files.txt", "bundle.ab|0123456789abcdef0123456789abcdef|5\n");
    windows->OpenWindow("UI/Window/WinFixCache");
    StepFrames(2);
    prompt = Window<WinFixCache>("UI/Window/WinFixCache");
    ASSERT_NE(prompt, nullptr);
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the next step reads them. Binary mode keeps line ends as written.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Stops at the question, before anything is repaired. An ASSERT that fails here leaves only this
  // helper, not the calling test.
  void PressRepair() {
    Click(prompt, "BtnCleanCache");
    ASSERT_EQ(Title(), "修复游戏");
    WinMsgError* box = Window<WinMsgError>(WinMsgError::Path);
    EXPECT_EQ(box->bindings->textContent->text(), "点击修复按钮尝试修复游戏");
    EXPECT_EQ(box->bindings->textSure->text(), "修复");
    EXPECT_EQ(box->bindings->textCancel->text(), "取消");
  }

  std::string cache;
  WinFixCache* prompt = nullptr;
};

// The click's two frames are enough for the repair to finish, so the files can be checked straight
// after it. The index must still be readable but hold no entries, as its only bundle was damaged
// and had no packaged copy to fall back on. The outcome box offers a single button because there
// is nothing left to cancel.
TEST_F(FixCacheTest, ConfirmingRepairsTheCacheAndSaysSoOnlyWhenItWorked) {
  PressRepair();
  Click(Window<WinMsgError>(WinMsgError::Path), "FramePop/Buttons/ButtonSure");
  EXPECT_FALSE(std::filesystem::exists(cache + "/bundle.ab"));  // the damaged copy is gone
  EXPECT_EQ(FileList::ParseIndex(CacheFiles::Read(cache + "/files.txt").value_or("x")).size(), 0u);
  ASSERT_EQ(Title(), "修复成功");
  WinMsgError* box = Window<WinMsgError>(WinMsgError::Path);
  EXPECT_EQ(box->bindings->textContent->text(), "修复成功!\n重启游戏即可完成修复");
  EXPECT_FALSE(box->bindings->buttonCancel->gameObject()->activeSelf());
  ExpectLooksLike("fix_cache_done");
  Click(box, "FramePop/Buttons/ButtonSure");
  EXPECT_EQ(windows->GetWindow(WinMsgError::Path), nullptr);
}

TEST_F(FixCacheTest, ARepairThatFailsSaysItFailed) {
  // The index cannot be replaced: a directory stands where its new copy is written.
  const std::string blocked = cache + "/files.txt" + std::string(UpdateFileNames::ReplaceSuffix);
  std::filesystem::create_directories(blocked);
  // A file inside keeps the directory from being removed the way an empty one could be, so the
  // obstacle stays for the whole repair.
  Write(blocked + "/inside", "x");
  PressRepair();
  Click(Window<WinMsgError>(WinMsgError::Path), "FramePop/Buttons/ButtonSure");
  EXPECT_EQ(Title(), "修复失败");
  EXPECT_NE(Window<WinMsgError>(WinMsgError::Path)->bindings->textContent->text().find("修复失败"), std::string::npos);
}

// The damaged bundle must survive a cancel, which shows that asking the question deletes nothing
// by itself.
TEST_F(FixCacheTest, CancellingChangesNothing) {
  PressRepair();
  Click(Window<WinMsgError>(WinMsgError::Path), "FramePop/Buttons/ButtonCancel");
  EXPECT_EQ(windows->GetWindow(WinMsgError::Path), nullptr);
  EXPECT_TRUE(std::filesystem::exists(cache + "/bundle.ab"));
}

// 0.29f lies slightly below 0.29: multiplied by 100 in double it gives 28.999999 and would floor
// to 28, while the float product rounds to 29. The expected 29% therefore guards the arithmetic as
// well as the flooring. 0.999 must stay at 99%, leaving 100% for a finished bar.
TEST(PercentTextTest, FloorsThePercent) {
  EXPECT_EQ(PercentText(0), "0%");
  EXPECT_EQ(PercentText(0.29f), "29%");
  EXPECT_EQ(PercentText(0.999f), "99%");
  EXPECT_EQ(PercentText(1), "100%");
}

}  // namespace
}  // namespace crisp::testing
