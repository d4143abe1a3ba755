/*
 * Checks copying, moving, measuring, creating and deleting of directories on real files in a
 * temporary directory. Each fixture test starts from the same small source tree, acts on it
 * through the kit, and then reads the files back. Failures are judged from two sides: what was
 * logged, and what is still on disk. The moves matter most here, as they replace their destination
 * and must not delete anything when they cannot go through.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/Kit/DirectoryKit.h"
#include "Library/Kit/FileKit.h"
#include "KitTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

namespace crisp {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TempDir;
using testing::ToBytes;

// The source tree holds files of 1, 2 and 3 bytes, so its size is 6. Tests use that sum to see
// that nothing in it was lost.
class DirectoryKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFileBytes(Make("src/a.txt"), ToBytes("a"));
    testing::WriteFileBytes(Make("src/sub/b.txt"), ToBytes("bb"));
    testing::WriteFileBytes(Make("src/sub/src/c.txt"), ToBytes("ccc"));  // the source's name again, deeper
  }
  // Creates only the directories above the path and returns the full path, leaving the file itself
  // to the caller.
  std::string Make(const std::string& relative) {
    fs::create_directories(fs::path(dir / relative).parent_path());
    return dir / relative;
  }
  // Sets the modification time relative to now, so tests can make a file older without waiting.
  void SetTime(const std::string& relative, int secondsFromNow) {
    fs::last_write_time(dir / relative, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
  }
  std::string Read(const std::string& relative) {
    auto bytes = testing::ReadFileBytes(dir / relative);
    return std::string(bytes.begin(), bytes.end());
  }
  TempDir dir;
};

TEST_F(DirectoryKitTest, CopiesEveryFileToItsRelativePath) {
  EXPECT_TRUE(DirectoryKit::Copy(dir / "src", dir / "dst", true));
  EXPECT_EQ(Read("dst/a.txt"), "a");
  EXPECT_EQ(Read("dst/sub/b.txt"), "bb");
  // The source's name appears again inside the tree. Replacing it throughout the path, and not
  // just at the front, would put this file in the wrong place.
  EXPECT_EQ(Read("dst/sub/src/c.txt"), "ccc");
  EXPECT_TRUE(DirectoryKit::Copy(dir / "dst", dir / "dst", true));  // onto itself: every file stays
  EXPECT_EQ(Read("dst/sub/b.txt"), "bb");
}

TEST_F(DirectoryKitTest, WithoutOverKeepsDestinationsAsNewAsTheSource) {
  ASSERT_TRUE(DirectoryKit::Copy(dir / "src", dir / "dst", true));
  testing::WriteFileBytes(dir / "dst/a.txt", ToBytes("same time"));
  testing::WriteFileBytes(dir / "dst/sub/b.txt", ToBytes("older"));
  // Equal times count as new enough, so without the over flag a.txt keeps its content. The
  // destination of b.txt is made 100 seconds older than its source and has to be replaced.
  fs::last_write_time(dir / "dst/a.txt", fs::last_write_time(dir / "src/a.txt"));
  SetTime("src/sub/b.txt", 0);
  SetTime("dst/sub/b.txt", -100);
  EXPECT_TRUE(DirectoryKit::Copy(dir / "src", dir / "dst", false));
  EXPECT_EQ(Read("dst/a.txt"), "same time");
  EXPECT_EQ(Read("dst/sub/b.txt"), "bb");
  // With the flag set the times no longer matter, and a.txt is overwritten too.
  EXPECT_TRUE(DirectoryKit::Copy(dir / "src", dir / "dst", true));
  EXPECT_EQ(Read("dst/a.txt"), "a");
}

TEST_F(DirectoryKitTest, MoveReplacesTheDestination) {
  testing::WriteFileBytes(Make("dst/stale.txt"), ToBytes("x"));
  DirectoryKit::Move(dir / "src", dir / "dst");
  EXPECT_FALSE(fs::exists(dir / "src"));
  EXPECT_FALSE(fs::exists(dir / "dst/stale.txt"));
  EXPECT_EQ(Read("dst/sub/src/c.txt"), "ccc");
  // The two spellings differ but name one directory, so a plain comparison of the strings would
  // miss it. Clearing the destination first would then destroy the source.
  DirectoryKit::Move(dir / "dst", dir / "./dst");  // onto itself: nothing to move, nothing lost
  EXPECT_EQ(Read("dst/sub/src/c.txt"), "ccc");
}

TEST_F(DirectoryKitTest, FailedFilesDoNotStopTheCopyAndMoveKeepsTheSource) {
  testing::WriteFileBytes(Make("dst/sub"), ToBytes("a file where a directory should go"));
  LogCapture log;
  EXPECT_FALSE(DirectoryKit::Copy(dir / "src", dir / "dst", true));
  EXPECT_EQ(Read("dst/a.txt"), "a");  // copied although the files below sub/ could not be
  EXPECT_EQ(log.Texts(platform::LogType::Exception).size(), 2u);
  // The destination lies below a file, so the move cannot succeed and the source must stay whole.
  DirectoryKit::Move(dir / "src", dir / "dst/sub/inner");
  EXPECT_EQ(Read("src/sub/b.txt"), "bb");
}

TEST_F(DirectoryKitTest, MoveDeletesNothingUnlessItCanHappen) {
  testing::WriteFileBytes(Make("dst/keep.txt"), ToBytes("kept"));
  struct Case {
    std::string from, to;
  };
  const Case cases[] = {
      {"missing", "dst"},        // no source: the destination must survive
      {"src/a.txt", "dst"},      // a file is no directory to move
      {"src", "src/sub/inner"},  // the destination inside the source
      {"src/sub", "src/"},       // the source inside the destination
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps its count at exactly one error.
    LogCapture log;
    DirectoryKit::Move(dir / c.from, dir / c.to);
    EXPECT_EQ(log.Texts(platform::LogType::Error).size(), 1u) << c.from << " -> " << c.to;
    EXPECT_EQ(Read("dst/keep.txt"), "kept") << c.from << " -> " << c.to;
    EXPECT_EQ(DirectoryKit::GetDirectorySize(dir / "src"), 6) << c.from << " -> " << c.to;
  }
  EXPECT_FALSE(fs::exists(dir / "src/sub/inner"));
}

TEST_F(DirectoryKitTest, AMissingSourceIsLoggedAsError) {
  LogCapture log;
  EXPECT_FALSE(DirectoryKit::Copy(dir / "missing", dir / "dst", true));
  ASSERT_EQ(log.Texts(platform::LogType::Error).size(), 1u);
  EXPECT_NE(log.Texts(platform::LogType::Error)[0].find("missing"), std::string::npos);
  // The source is checked before anything is created, so no empty destination is left behind.
  EXPECT_FALSE(fs::exists(dir / "dst"));
}

TEST_F(DirectoryKitTest, SizesCreatesAndDeletes) {
  EXPECT_EQ(DirectoryKit::GetDirectorySize(dir / "src"), 6);
  EXPECT_EQ(DirectoryKit::GetDirectorySize(dir / "missing"), 0);
  DirectoryKit::CreateDirectory(dir / "n/e/w");
  EXPECT_TRUE(fs::is_directory(dir / "n/e/w"));
  LogCapture log;
  // Without the recursive flag a directory that has content is left as it is.
  DirectoryKit::Delete(dir / "src", false);  // not empty: refused and logged
  EXPECT_TRUE(fs::exists(dir / "src/a.txt"));
  EXPECT_EQ(log.Texts(platform::LogType::Exception).size(), 1u);
  DirectoryKit::Delete(dir / "src", true);
  EXPECT_FALSE(fs::exists(dir / "src"));
  DirectoryKit::Delete(dir / "src", true);  // already gone: nothing to do
  // Still the single entry from the refused deletion: removing a directory that is already gone
  // logs nothing.
  EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace crisp
