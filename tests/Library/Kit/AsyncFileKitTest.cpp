// Wait objects on the worker pool, FileKit's asynchronous variants and ThreadWorker.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "Library/Kit/FileKit.h"
#include "Library/Kit/ThreadWorker.h"
#include "Library/Kit/WaitRunOnThread.h"
#include "KitTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/thread/ManualResetEvent.h"

namespace crisp {
namespace {

using platform::LogType;
using testing::Bytes;
using testing::LogCapture;
using testing::TempDir;

// An empty error means success. The wait object carries the bare message, while the log puts the
// exception's type in front of it.
TEST(WaitRunOnThreadTest, ReportsSuccessAndFailure) {
  LogCapture log;
  std::atomic<int> ran{0};
  auto ok = WaitRunOnThread::Get([&] { ran = 1; });
  auto failing = WaitRunOnThread::Get([] { throw std::runtime_error("disk on fire"); });
  // Both waits must finish inside the test, because the first action writes to a local variable
  // through a reference.
  ASSERT_TRUE(testing::WaitUntilDone(*ok));
  ASSERT_TRUE(testing::WaitUntilDone(*failing));
  EXPECT_EQ(ran.load(), 1);
  EXPECT_EQ(ok->error(), "");
  EXPECT_EQ(failing->error(), "disk on fire");
  EXPECT_EQ(log.Texts(LogType::Exception), std::vector<std::string>{"std::runtime_error: disk on fire"});
}

TEST(WaitRunOnThreadTest, WaitsUntilTheActionHasRun) {
  platform::ManualResetEvent release;
  // The action blocks its worker until the event is set, so keepWaiting is true here whatever the
  // timing.
  auto wait = WaitRunOnThread::Get([&] { release.WaitOne(); });
  EXPECT_TRUE(wait->keepWaiting());
  release.Set();
  ASSERT_TRUE(testing::WaitUntilDone(*wait));
}

TEST(AsyncFileKitTest, RunsTheOperationsOnTheWorkerPool) {
  TempDir dir;
  Bytes data = testing::MixedData(300'000);
  auto write = FileKit::WriteBytesAsync(dir / "a/plain", data);
  // Both compressions read this file, so the write has to be complete before they start.
  ASSERT_TRUE(testing::WaitUntilDone(*write));
  ASSERT_EQ(write->error(), "");
  auto text = FileKit::WriteTextAsync(dir / "a/text", "hello");
  // The three operations may overlap: the two compressions share only their source, and each
  // writes a file of its own.
  auto lzma = FileKit::CompressLZMAAsync(dir / "a/plain", dir / "b/packed.lzma");
  auto zlib = FileKit::CompressAsync(dir / "a/plain", dir / "b/packed.z");
  ASSERT_TRUE(testing::WaitUntilDone(*text) && testing::WaitUntilDone(*lzma) && testing::WaitUntilDone(*zlib));
  EXPECT_EQ(FileKit::ReadAllText(dir / "a/text"), "hello");

  auto fromLzmaFile = FileKit::UncompressLZMAAsync(dir / "b/packed.lzma", dir / "c/1");
  // The overload that takes bytes names the destination first, while the file overload takes
  // source and then destination.
  auto fromLzmaBytes = FileKit::UncompressLZMAAsync(dir / "c/2", testing::ReadFileBytes(dir / "b/packed.lzma"));
  auto fromZlibFile = FileKit::UncompressAsync(dir / "b/packed.z", dir / "c/3");
  auto fromZlibBytes = FileKit::UncompressAsync(dir / "c/4", testing::ReadFileBytes(dir / "b/packed.z"));
  for (const auto& wait : {fromLzmaFile, fromLzmaBytes, fromZlibFile, fromZlibBytes}) {
    ASSERT_TRUE(testing::WaitUntilDone(*wait));
    EXPECT_EQ(wait->error(), "");
  }
  for (const char* name : {"c/1", "c/2", "c/3", "c/4"}) EXPECT_EQ(testing::ReadFileBytes(dir / name), data) << name;
}

TEST(AsyncFileKitTest, AFalseResultBecomesTheErrorAndIsLoggedTwice) {
  TempDir dir;
  // A directory already has this name, so writing a file to that path must fail.
  std::filesystem::create_directories(dir / "taken");
  Bytes junk{1, 2, 3};
  // The waits start when the table is built, so the log capture has to exist before it.
  struct Case {
    FileKit::Wait wait;
    std::string error;
    // It is 2 when the operation logs an exception of its own and 1 when only the wrapping failure
    // does, as with a missing source. The eight cases add up to 12.
    std::size_t exceptions;  // the operation's own report plus the wrapping failure
  };
  LogCapture log;
  Case cases[] = {
      {FileKit::WriteBytesAsync(dir / "taken", junk), "Could not write bytes " + (dir / "taken"), 2},
      {FileKit::WriteTextAsync(dir / "taken", "x"), "Could not write text " + (dir / "taken"), 2},
      {FileKit::CompressAsync(dir / "missing", dir / "out"), "Could not compress " + (dir / "out"), 1},
      {FileKit::UncompressAsync(dir / "missing", dir / "out"), "Could not uncompress " + (dir / "out"), 1},
      {FileKit::UncompressAsync(dir / "out", junk), "Could not uncompress " + (dir / "out"), 2},
      {FileKit::CompressLZMAAsync(dir / "missing", dir / "out"), "Could not compress lzma" + (dir / "out"), 1},
      {FileKit::UncompressLZMAAsync(dir / "missing", dir / "out"), "Could not uncompress lzma" + (dir / "out"), 1},
      {FileKit::UncompressLZMAAsync(dir / "out", junk), "Could not uncompress lzma" + (dir / "out"), 2},
  };
  std::size_t expected = 0;
  for (Case& c : cases) {
    ASSERT_TRUE(testing::WaitUntilDone(*c.wait));
    EXPECT_EQ(c.wait->error(), c.error);
    EXPECT_TRUE(log.Contains("std::runtime_error: " + c.error)) << c.error;
    expected += c.exceptions;
  }
  EXPECT_EQ(log.Texts(LogType::Exception).size(), expected);
}

TEST(ThreadWorkerTest, RepeatsTheCallbackThroughFailuresUntilDisposed) {
  LogCapture log;
  std::atomic<int> runs{0};
  platform::ManualResetEvent thirdRun;
  ThreadWorker worker;
  // Runs 1 and 3 throw and run 2 does not, so reaching the third shows that the loop outlives a
  // failure. The event is set before the throw, or the third run would never release the waiting
  // test.
  worker.Start(
      [&] {
        int n = ++runs;
        if (n == 3) thirdRun.Set();
        if (n % 2 == 1) throw std::runtime_error("odd run");
      },
      0);
  thirdRun.WaitOne();
  // Dispose returns only once the thread has stopped, so the count read below is final. It may be
  // above 3, as further runs can fit in before the call.
  worker.Dispose();
  EXPECT_FALSE(worker.IsRunning());
  int afterDispose = runs.load();
  EXPECT_GE(afterDispose, 3);
  EXPECT_TRUE(log.Contains("std::runtime_error: odd run"));
  EXPECT_EQ(runs.load(), afterDispose);  // the thread has left its loop
}

TEST(ThreadWorkerTest, StartingAgainReplacesThePreviousRun) {
  std::atomic<int> first{0}, second{0};
  platform::ManualResetEvent firstRan, secondRan;
  ThreadWorker worker;
  worker.Start([&] { ++first; firstRan.Set(); }, 1);
  firstRan.WaitOne();
  worker.Start([&] { ++second; secondRan.Set(); }, 1);
  // Start ends the previous run before it returns, so this reading is already the last value of
  // the first counter. One more run of the old callback would break the comparison at the end.
  int firstAfterRestart = first.load();
  secondRan.WaitOne();
  worker.Dispose();
  EXPECT_EQ(first.load(), firstAfterRestart);
  EXPECT_GE(second.load(), 1);
  worker.Dispose();  // a second dispose is harmless
}

}  // namespace
}  // namespace crisp
