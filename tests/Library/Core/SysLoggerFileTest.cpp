/*
 * Checks the log file writer on real files in temporary directories: entry format, length
 * counting, rotation by size, failed opens and concurrent writes. A test opens the file, writes
 * entries and then reads the bytes back, usually after Close() so that buffered output is on disk.
 * Rotation moves the full file to a timestamped name beside Log.log and carries on in an empty
 * one. The helpers prepare a file of a given size and collect the rotated ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "Library/Core/SysLoggerFile.h"
#include "common/TempDir.h"

using crisp::SysLoggerFile;
using crisp::platform::LogType;
using crisp::testing::TempDir;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes exactly the given number of bytes, newline included: 100 gives 99 letters and '\n'. The
// count must be at least 1, since 0 would wrap around in the subtraction.
void Prefill(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes - 1, 'x') << '\n';
}

std::vector<fs::path> RotatedFiles(const fs::path& dir) {
  std::vector<fs::path> rotated;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename() != "Log.log") rotated.push_back(e.path());
  }
  // Directory iteration has no defined order; sorting by name puts the timestamped files in time
  // order.
  std::sort(rotated.begin(), rotated.end());
  return rotated;
}

const std::string kTime = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\])";

}  // namespace

TEST(SysLoggerFileTest, EntryFormatPerLevel) {
  struct Case {
    LogType type;
    std::string pattern;
  };
  // Each case passes the same stack text, but just Error, Assert and Exception write it out.
  // Padding brings the level tag to 10 characters; "[Exception]" has 11 and gets none.
  for (const Case& c : std::vector<Case>{
           {LogType::Warning, R"( \[Warning\])" + kTime + "careful\n"},
           {LogType::Log, R"(     \[Log\])" + kTime + "careful\n"},
           {LogType::Error, R"(   \[Error\])" + kTime + "careful\nframe a\nframe b\n"},
           {LogType::Assert, R"(  \[Assert\])" + kTime + "careful\nframe a\nframe b\n"},
           {LogType::Exception, R"(\[Exception\])" + kTime + "careful\nframe a\nframe b\n"},
       }) {
    TempDir dir;
    SysLoggerFile file;
    file.Open(dir / "Log.log");
    file.Write("careful", "frame a\nframe b", c.type);
    file.Close();
    std::string written = ReadAll(dir / "Log.log");
    EXPECT_TRUE(std::regex_match(written, std::regex(c.pattern))) << "[" << written << "]";
  }
}

TEST(SysLoggerFileTest, AppendsToAnExistingFileAndCountsItsLength) {
  TempDir dir;
  Prefill(dir.path() / "Log.log", 100);
  SysLoggerFile file;
  file.Open(dir / "Log.log");
  EXPECT_EQ(file.Length(), 100);
  file.Write("more", "", LogType::Log);
  // Existing bytes, padded level tag, bracketed time, "more" and the newline: 100 + 36 = 136, the
  // size found on disk below.
  EXPECT_EQ(file.Length(), 100 + 10 + 21 + 4 + 1);
  file.Close();
  EXPECT_EQ(fs::file_size(dir.path() / "Log.log"), 136u);
}

TEST(SysLoggerFileTest, RotatesOnlyAboveMaxFileSizeAndTheNextEntryGoesToAFreshFile) {
  const std::size_t entry = 10 + 21 + 4 + 1;  // "     [Log][time]text\n" with a 4-byte text
  TempDir dir;
  fs::path log = dir.path() / "Log.log";

  // Leaves room for exactly one 36-byte entry, so writing "full" lands on the limit itself, which
  // must not rotate yet.
  Prefill(log, SysLoggerFile::MaxFileSize - entry);
  SysLoggerFile file;
  file.Open(log.string());
  file.Write("full", "", LogType::Log);
  EXPECT_EQ(file.Length(), SysLoggerFile::MaxFileSize);
  file.Flush();
  EXPECT_TRUE(RotatedFiles(dir.path()).empty()) << "exactly MaxFileSize bytes stays";
  EXPECT_EQ(fs::file_size(log), static_cast<std::uintmax_t>(SysLoggerFile::MaxFileSize));

  file.Write("x", "", LogType::Log);  // now above: rotate
  auto rotated = RotatedFiles(dir.path());
  ASSERT_EQ(rotated.size(), 1u);
  EXPECT_TRUE(std::regex_match(rotated[0].filename().string(), std::regex(R"(Log\.log_\d{4}_\d{4}_\d{2}_\d{2}_\d{2})")))
      << rotated[0];
  // The entry that crosses the limit stays in the rotated file. With "x" three bytes shorter than
  // "full", it adds 36 - 3 = 33 bytes.
  EXPECT_EQ(fs::file_size(rotated[0]), static_cast<std::uintmax_t>(SysLoggerFile::MaxFileSize) + entry - 3);
  EXPECT_TRUE(fs::exists(log));
  EXPECT_EQ(fs::file_size(log), 0u);
  EXPECT_EQ(file.Length(), 0);

  file.Write("next", "", LogType::Warning);
  file.Close();
  EXPECT_TRUE(std::regex_match(ReadAll(log), std::regex(R"( \[Warning\])" + kTime + "next\n")));
}

TEST(SysLoggerFileTest, TwoRotationsWithinOneSecondKeepBothRotatedFiles) {
  TempDir dir;
  fs::path log = dir.path() / "Log.log";
  SysLoggerFile file;
  // The text alone fills the limit and the tag, time and newline push it over, so each write
  // rotates. The rotated names resolve only to seconds, so the second rotation must not overwrite
  // the first.
  std::string big(SysLoggerFile::MaxFileSize, 'a');
  file.Open(log.string());
  file.Write(big, "", LogType::Log);
  file.Write(big, "", LogType::Log);
  file.Close();
  auto rotated = RotatedFiles(dir.path());
  ASSERT_EQ(rotated.size(), 2u);
  for (const auto& r : rotated) EXPECT_GT(fs::file_size(r), static_cast<std::uintmax_t>(SysLoggerFile::MaxFileSize));
}

TEST(SysLoggerFileTest, AFileThatCannotBeOpenedDropsEntriesQuietly) {
  TempDir dir;
  fs::create_directory(dir.path() / "Log.log");  // a directory where the file should be
  SysLoggerFile file;
  file.Open(dir / "Log.log");
  EXPECT_FALSE(file.IsOpen());
  // Write, Flush and Close must all be harmless on a file that never opened.
  file.Write("lost", "", LogType::Error);
  file.Flush();
  file.Close();
  SysLoggerFile missingDir;
  missingDir.Open(dir / "no/such/dir/Log.log");
  missingDir.Write("lost", "", LogType::Log);
  EXPECT_FALSE(missingDir.IsOpen());
  EXPECT_EQ(missingDir.Length(), 0);
}

TEST(SysLoggerFileTest, EightThreadsLoggingAtOnceAcrossARotationLoseAndInterleaveNothing) {
  TempDir dir;
  fs::path log = dir.path() / "Log.log";
  SysLoggerFile file;
  file.Open(log.string());
  constexpr int kThreads = 8, kEach = 1500;
  const std::string padding(900, 'p');  // about 12 MB in all: at least one rotation
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        std::string text = "t" + std::to_string(t) + " i" + std::to_string(i) + " " + padding;
        file.Write(text, "stack of t" + std::to_string(t), i % 2 ? LogType::Error : LogType::Warning);
      }
    });
  }
  for (auto& th : threads) th.join();
  file.Close();

  auto files = RotatedFiles(dir.path());
  ASSERT_GE(files.size(), 1u);
  files.push_back(log);  // rotated names sort by time; the live file comes last
  // The groups capture thread number and entry index. Matching the whole line means that a line
  // mixed from two threads fails.
  std::regex warning(R"( \[Warning\])" + kTime + R"(t(\d) i(\d+) p{900})");
  std::regex error(R"(   \[Error\])" + kTime + R"(t(\d) i(\d+) p{900})");
  std::vector<int> next(kThreads, 0);
  std::size_t entries = 0;
  for (const auto& f : files) {
    std::istringstream in(ReadAll(f));
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      bool isError = std::regex_match(line, m, error);
      ASSERT_TRUE(isError || std::regex_match(line, m, warning)) << "broken entry: " << line.substr(0, 80);
      int t = std::stoi(m[1]), i = std::stoi(m[2]);
      // next[t] is the index expected from thread t. It carries on across files, so an entry lost
      // or reordered at a rotation shows up here.
      EXPECT_EQ(i, next[t]++) << "entries of one thread in order, none missing";
      EXPECT_EQ(isError, i % 2 == 1);
      if (isError) {
        // The stack line is read from the same file's stream, so an entry split by a rotation
        // would fail.
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "stack of t" + std::to_string(t));
      }
      ++entries;
    }
  }
  EXPECT_EQ(entries, static_cast<std::size_t>(kThreads * kEach));
}
