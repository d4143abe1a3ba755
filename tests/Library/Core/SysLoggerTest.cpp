/*
 * Drives SysLogger through ordinary Log calls and judges it by the file it leaves behind. The
 * fixture redirects the persistent data path to a temporary directory before a test creates a
 * logger, so Log.log is written there. A test that reads the file first runs the application quit,
 * which ends the logging, and then matches the whole text against the entry format. The remaining
 * cases cover concurrent writers, a file that can't be opened, and a logger that is destroyed and
 * replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Library/Core/Log.h"
#include "Library/Core/SysLogger.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"
#include "platform/core/SceneManager.h"

using namespace crisp;
using platform::HideFlags;
using platform::LogType;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Checks only the shape of the timestamp, so the tests don't depend on the clock. The outer square
// brackets are escaped and stand for themselves.
const std::string kTime = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\])";

class SysLoggerTest : public crisp::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Has to come before a test creates its logger, because the logger's file path is derived from
    // this directory.
    platform::Application::OverridePersistentDataPath(dir_.str());
    platform::Debug::SetConsoleEnabled(false);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform::Debug::SetConsoleEnabled(true);
  }
  std::string LogPath() const { return dir_ / "Log.log"; }

  // As a member it is destroyed only after TearDown has run, so the path stays valid for the whole
  // test.
  crisp::testing::TempDir dir_;
};

}  // namespace

TEST_F(SysLoggerTest, StartupHookCreatesTheHiddenServiceWhichWritesEntriesUntilQuit) {
  Log::Info("before the logger");
  platform::StartupHooks::Reset();
  SysLogger::RegisterStartupHooks();
  // The earlier Reset leaves SysLogger's hook as the only one registered, which is why Run reports
  // exactly one name.
  EXPECT_EQ(platform::StartupHooks::Run(platform::StartupPhase::AfterSceneLoad),
            (std::vector<std::string>{"SysLogger.Initialize"}));
  SysLogger* logger = SysLogger::Existing();
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(logger->gameObject()->name(), "SysLogger");
  EXPECT_EQ(logger->gameObject()->hideFlags(), HideFlags::HideInHierarchy);
  EXPECT_EQ(logger->gameObject()->scene(), platform::SceneManager::persistentScene());
  EXPECT_EQ(logger->path(), LogPath());

  Log::Warn("a", 1);
  Log::Error("broken");
  Log::Info();
  engine().RunApplicationQuit();
  Log::Info("after quit");
  platform::StartupHooks::Reset();

  std::string written = ReadAll(LogPath());
  // The type tag is padded on the left to ten characters: one space with [Warning], three with
  // [Error], five with [Log]. Each logged argument is followed by a space, hence "a 1 ". Only the
  // error entry is followed by stack trace lines, and the empty Info still yields a prefix and a
  // newline.
  std::regex expected(R"( \[Warning\])" + kTime + "a 1 \n" + R"(   \[Error\])" + kTime + "broken \n[^\n]+(\n[^\n]+)*\n" +
                      R"(     \[Log\])" + kTime + "\n");
  EXPECT_TRUE(std::regex_match(written, expected)) << written;
  EXPECT_EQ(written.find("before the logger"), std::string::npos);
  EXPECT_EQ(written.find("after quit"), std::string::npos);
}

TEST_F(SysLoggerTest, EightThreadsLoggingThroughTheEventLoseAndInterleaveNothing) {
  SysLogger::Create();
  ASSERT_NE(SysLogger::Existing(), nullptr);
  constexpr int kThreads = 8, kEach = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        if (i % 3 == 0) Log::Error("thread", t, "entry", i);
        else Log::Info("thread", t, "entry", i);
      }
    });
  }
  // Joining before the quit guarantees that the logger is still listening for the last entry of
  // every thread.
  for (auto& th : threads) th.join();
  engine().RunApplicationQuit();

  std::istringstream in(ReadAll(LogPath()));
  std::regex entry(R"( *\[(Log|Error)\])" + kTime + R"(thread (\d) entry (\d+) )");
  std::vector<int> next(kThreads, 0);
  int entries = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    // An entry torn by another thread would also be skipped here, and would then show up as a gap
    // in the numbering and in the final count.
    if (!std::regex_match(line, m, entry)) continue;  // stack trace lines
    int t = std::stoi(m[2]), i = std::stoi(m[3]);
    EXPECT_EQ(m[1] == "Error", i % 3 == 0);
    // Numbers must rise without gaps within one thread; the order between threads is left open.
    EXPECT_EQ(i, next[t]++);
    ++entries;
  }
  EXPECT_EQ(entries, kThreads * kEach);
}

TEST_F(SysLoggerTest, UnopenableFileFailsQuietlyAndMessagesStillReachThePlatformLog) {
  fs::create_directory(LogPath());  // a directory where the file should be
  crisp::testing::LogCapture capture;
  SysLogger::Create();
  ASSERT_NE(SysLogger::Existing(), nullptr);
  EXPECT_FALSE(SysLogger::Existing()->fileOpen());
  Log::Warn("still logged");
  // The capture holds one message and no extra error about the file, so the failed open is not
  // reported through the log.
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"still logged "}));
  engine().RunApplicationQuit();
  EXPECT_TRUE(fs::is_directory(LogPath()));
}

TEST_F(SysLoggerTest, DestroyedLoggerStopsWritingAndANewOneAppends) {
  SysLogger::Create();
  Log::Info("first");
  platform::Object::DestroyImmediate(SysLogger::Existing()->gameObject());
  Log::Info("unlogged");
  // The second logger opens the same path; finding "first" afterwards proves that it did not
  // truncate the file.
  SysLogger::Create();
  Log::Info("second");
  engine().RunApplicationQuit();
  std::string written = ReadAll(LogPath());
  EXPECT_NE(written.find("]first \n"), std::string::npos);
  EXPECT_NE(written.find("]second \n"), std::string::npos);
  EXPECT_EQ(written.find("unlogged"), std::string::npos);
}
