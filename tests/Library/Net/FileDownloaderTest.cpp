/*
 * Checks a downloader that first asks for a file's length and date with HEAD and compares them
 * with the local copy. A complete newer copy is skipped, a shorter newer one is resumed with a
 * range request, and others are fetched anew. StartDownload returns false when no transfer was
 * accepted, but true when one ran and broke off; error() then holds the reason, so callers need
 * both. nginx serves the ordinary cases, while small embedded servers give the broken or unusual
 * answers. The last test runs the same work on a worker thread through a wait object.
 */
#include "Library/Net/FileDownloader.h"

#include "Library/Net/DownloadKit.h"
#include "common/EmbeddedHttpServer.h"
#include "common/LogCapture.h"
#include "common/NginxServer.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace crisp {
namespace {

namespace fs = std::filesystem;
using crisp::testing::EmbeddedHttpServer;
using crisp::testing::LogCapture;
using crisp::testing::NginxServer;
using crisp::testing::TempDir;
using namespace std::chrono_literals;

// Makes content in which misplaced bytes are noticed. i * 31 alone would repeat after 251 bytes;
// adding i / 977 shifts the sequence by one from block to block, so a resume at a wrong offset
// does not match by chance.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 31 + i / 977) % 251);
  return text;
}

// A file that cannot be opened reads as an empty string, so tests that care whether it exists also
// ask the file system.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& content) {
  // The stream is a temporary and closes at the end of the statement, so the content is on disk
  // before the next step looks at its size or date.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void SetWriteTime(const std::string& path, std::chrono::system_clock::time_point when) {
  fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

// Serves one file the way a range-capable server does, with switches for what nginx never does.
struct FileServerOptions {
  // With this off, HEAD gives no date to compare the local copy with.
  bool lastModified = true;
  // With this off, the end of an answer is marked by closing the connection.
  bool contentLength = true;
  // With this off, a range request gets the whole file with status 200.
  bool honourRange = true;
  // Zero means that nothing is dropped.
  std::size_t dropFirstBodyAfter = 0;  // drop the first GET's connection after this many bytes
};

// The handler captures by value, so the GET counter sits behind a shared pointer that copies of
// the handler share. The default argument is evaluated anew for each call, giving each server its
// own count. `content` needs at least one byte, because the last position is its size minus 1.
EmbeddedHttpServer::Handler ServeFile(const std::string& content, FileServerOptions options,
                                      std::shared_ptr<std::atomic<int>> gets = std::make_shared<std::atomic<int>>()) {
  return [=](const EmbeddedHttpServer::Request& request, EmbeddedHttpServer::Connection& connection) {
    std::string headers = options.lastModified ? "Last-Modified: Tue, 02 Mar 2021 10:00:00 GMT\r\n" : "";
    std::size_t first = 0, last = content.size() - 1;
    bool ranged = false;
    std::string range = request.Header("range");
    if (options.honourRange && range.rfind("bytes=", 0) == 0) {
      // For "bytes=300-999" the first conversion starts at "300-999" and stops at the dash, the
      // second reads 999. Both ends must be present; an open range such as "bytes=300-" would make
      // the second one throw.
      first = std::stoul(range.substr(6));
      last = std::stoul(range.substr(range.find('-') + 1));
      ranged = true;
    }
    std::string body = content.substr(first, last - first + 1);
    if (ranged) {
      headers += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                 std::to_string(content.size()) + "\r\n";
    }
    // HEAD is answered and left before the GET counter below, so it cannot use up the one dropped
    // transfer.
    if (request.method == "HEAD") {
      std::string head = "HTTP/1.1 200 OK\r\n" + headers;
      head += options.contentLength ? "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n"
                                    : "Connection: close\r\n\r\n";
      connection.Write(head);
      if (!options.contentLength) connection.Close();
      return;
    }
    std::string status = ranged ? "206 Partial Content" : "200 OK";
    if (options.dropFirstBodyAfter > 0 && gets->fetch_add(1) == 0) {
      std::string response = EmbeddedHttpServer::Response(status, headers, body);
      // The response minus its body is the length of the headers. They go out whole, followed by
      // `dropFirstBodyAfter` bytes of the body, and then the connection is cut.
      connection.Write(response.substr(0, response.size() - body.size() + options.dropFirstBodyAfter));
      connection.Drop();
      return;
    }
    connection.Write(EmbeddedHttpServer::Response(status, headers, body, options.contentLength));
    if (!options.contentLength) connection.Close();
  };
}

// Lists the ranges of the GET requests in order. HEAD requests are left out, so an empty list
// means that no content was asked for.
std::vector<std::string> Ranges(const EmbeddedHttpServer& server) {
  std::vector<std::string> ranges;
  for (const auto& request : server.Requests()) {
    if (request.method == "GET") ranges.push_back(request.Header("range"));
  }
  return ranges;
}

class FileDownloaderNginx : public ::testing::Test {
 protected:
  NginxServer nginx;
  TempDir temp;
  LogCapture log;
  std::string content = Pattern(300000);
  // Members are initialised in the order they are declared, so `temp` must stay above this line.
  std::string local = temp / "file.bin";

  void SetUp() override {
    auto remote = nginx.WriteFile("file.bin", content);
    // The remote file is dated an hour back. A local copy written during the test is then newer,
    // and one set back 48 hours is older.
    fs::last_write_time(remote, std::chrono::file_clock::now() - 1h);
  }
  // Runs a download that must succeed and returns the downloader, so the test can ask whether a
  // transfer took place.
  FileDownloader Download() {
    FileDownloader downloader = FileDownloader::Get(nginx.Url("/file.bin"), local);
    EXPECT_TRUE(downloader.StartDownload()) << downloader.error();
    EXPECT_EQ(downloader.error(), "");
    return downloader;
  }
};

// A missing local file takes the same path as an outdated one, down to the log line.
TEST_F(FileDownloaderNginx, MissingLocalFileIsDownloadedInFull) {
  FileDownloader downloader = Download();
  EXPECT_TRUE(downloader.done());
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Local file is outdated, deleting "});
}

// Skipping counts as success, yet done() stays false because no transfer ran.
TEST_F(FileDownloaderNginx, CompleteNewerLocalFileIsSkipped) {
  WriteFile(local, content);
  FileDownloader downloader = Download();
  EXPECT_FALSE(downloader.done());
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Skip fill " + local + " "});
}

// The copy is a true beginning of the file, 123457 of 300000 bytes, and only the rest should be
// added to it.
TEST_F(FileDownloaderNginx, ShorterNewerLocalFileIsResumed) {
  WriteFile(local, content.substr(0, 123457));
  FileDownloader downloader = Download();
  EXPECT_TRUE(downloader.done());
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Resume download " + local + " "});
}

// A newer copy with too many bytes can be neither complete nor resumed, so it is replaced and a
// warning is logged.
TEST_F(FileDownloaderNginx, LongerNewerLocalFileIsReplacedWithAWarning) {
  WriteFile(local, content + "trailing junk");
  Download();
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(log.Texts(platform::LogType::Warning),
            std::vector<std::string>{"Local file is larger than remote file, but not outdated. PANIC! "});
}

// At 1000 bytes this copy is short enough to resume, but its date is checked first: it may belong
// to an earlier version, and appending to it would mix two files.
TEST_F(FileDownloaderNginx, OlderLocalFileIsReplaced) {
  WriteFile(local, content.substr(0, 1000));
  SetWriteTime(local, std::chrono::system_clock::now() - 48h);
  Download();
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Local file is outdated, deleting "});
}

TEST_F(FileDownloaderNginx, HeadFailureReturnsFalseWithTheReason) {
  FileDownloader downloader = FileDownloader::Get(nginx.Url("/missing.bin"), local);
  EXPECT_FALSE(downloader.StartDownload());
  EXPECT_NE(downloader.error().find("404"), std::string::npos) << downloader.error();
  EXPECT_FALSE(fs::exists(local));
}

// The directory does not exist and the downloader does not create it. Finding the text at position
// 0 means the message starts with it.
TEST_F(FileDownloaderNginx, UnwritableLocalFileIsAFailureNotATransfer) {
  FileDownloader downloader = FileDownloader::Get(nginx.Url("/file.bin"), temp / "no-such-dir/file.bin");
  EXPECT_FALSE(downloader.StartDownload());
  EXPECT_FALSE(downloader.done());
  EXPECT_EQ(downloader.error().rfind("Could not open ", 0), 0u) << downloader.error();
}

// A length of 0 leaves no last byte to name in a range. The 5 stale bytes must still go, leaving
// an existing file of size 0.
TEST_F(FileDownloaderNginx, EmptyRemoteFileGivesAnEmptyLocalFile) {
  nginx.WriteFile("empty.bin", "");
  WriteFile(local, "stale");
  SetWriteTime(local, std::chrono::system_clock::now() - 48h);
  FileDownloader downloader = FileDownloader::Get(nginx.Url("/empty.bin"), local);
  EXPECT_TRUE(downloader.StartDownload()) << downloader.error();
  EXPECT_TRUE(fs::exists(local));
  EXPECT_EQ(fs::file_size(local), 0u);
}

// The first call returns true with done() set although the connection broke; only error() tells.
// How many bytes were kept depends on what arrived before the cut, so the test accepts 1 to
// 1300000 and expects the second request to start exactly there.
TEST(FileDownloader, DroppedTransferKeepsThePartAndTheNextCallResumes) {
  std::string content = Pattern(2500000);
  FileServerOptions options;
  options.lastModified = true;
  options.dropFirstBodyAfter = 1300000;
  EmbeddedHttpServer server(ServeFile(content, options));
  TempDir temp;
  std::string local = temp / "bundle.ab";
  LogCapture log;

  FileDownloader first = FileDownloader::Get(server.Url("/bundle.ab"), local);
  EXPECT_TRUE(first.StartDownload());
  EXPECT_TRUE(first.done());
  EXPECT_FALSE(first.error().empty());
  std::size_t kept = fs::file_size(local);
  EXPECT_GT(kept, 0u);
  EXPECT_LE(kept, 1300000u);
  EXPECT_EQ(ReadFile(local), content.substr(0, kept));

  FileDownloader second = FileDownloader::Get(server.Url("/bundle.ab"), local);
  EXPECT_TRUE(second.StartDownload()) << second.error();
  EXPECT_EQ(second.error(), "");
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(Ranges(server), (std::vector<std::string>{"bytes=0-2499999", "bytes=" + std::to_string(kept) + "-2499999"}));
  EXPECT_TRUE(log.Contains("Resume download " + local + " "));
}

// With no date from the server the copy cannot be shown to be current, so even a complete one is
// fetched again from byte 0.
TEST(FileDownloader, WithoutLastModifiedEveryCopyIsOutdated) {
  std::string content = Pattern(5000);
  FileServerOptions options;
  options.lastModified = false;
  EmbeddedHttpServer server(ServeFile(content, options));
  TempDir temp;
  std::string local = temp / "f";
  WriteFile(local, content);  // complete and just written, yet replaced
  LogCapture log;
  FileDownloader downloader = FileDownloader::Get(server.Url("/f"), local);
  EXPECT_TRUE(downloader.StartDownload());
  EXPECT_TRUE(downloader.done());
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(Ranges(server), std::vector<std::string>{"bytes=0-4999"});
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Local file is outdated, deleting "});
}

// Without a length the downloader cannot tell complete from partial. It must give up before it
// deletes the copy or sends a GET, for the new copy as well as for the one dated 1970.
TEST(FileDownloader, WithoutContentLengthNothingIsAskedForAndNothingDeleted) {
  FileServerOptions options;
  options.contentLength = false;
  EmbeddedHttpServer server(ServeFile(Pattern(100), options));
  TempDir temp;
  for (bool outdated : {false, true}) {
    // A complete current copy, and a stale one: neither may be lost to an unknown length.
    std::string local = temp / "f";
    WriteFile(local, Pattern(100));
    if (outdated) SetWriteTime(local, std::chrono::system_clock::from_time_t(0));
    FileDownloader downloader = FileDownloader::Get(server.Url("/f"), local);
    EXPECT_FALSE(downloader.StartDownload());
    EXPECT_NE(downloader.error().find("Content-Length"), std::string::npos) << downloader.error();
    EXPECT_FALSE(downloader.done());
    EXPECT_EQ(ReadFile(local), Pattern(100)) << "outdated " << outdated;
  }
  EXPECT_TRUE(Ranges(server).empty());
}

// HEAD answers honestly (length, Last-Modified); the GET answer is whatever `answer` makes of the
// Range header's first byte.
EmbeddedHttpServer::Handler LyingAboutTheBody(std::size_t length, std::function<std::string(std::size_t)> answer) {
  // Captures `answer` by value, but the function inside may refer to a test's local variables.
  // Those have to be declared before the server so that they outlive it.
  return [=](const EmbeddedHttpServer::Request& request, EmbeddedHttpServer::Connection& connection) {
    std::string headers = "Last-Modified: Tue, 02 Mar 2021 10:00:00 GMT\r\n";
    if (request.method == "HEAD") {
      connection.Write("HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(length) + "\r\n\r\n");
      return;
    }
    std::string range = request.Header("range");
    // A request without a range counts as starting at 0. For "bytes=400-999" the conversion stops
    // at the dash and passes on 400.
    connection.Write(answer(range.empty() ? 0 : std::stoul(range.substr(6))));
  };
}

// The range is free text and is not checked against the body, so a test can make the two disagree.
std::string Partial(std::string_view contentRange, std::string_view body) {
  return EmbeddedHttpServer::Response("206 Partial Content", "Content-Range: " + std::string(contentRange) + "\r\n", body);
}

// The local copy holds 400 of 1000 bytes, so the fitting answer would be "bytes 400-999/1000".
// Each case departs from it in one way. Writing any of them could damage a good beginning, so the
// call fails before a transfer and the 400 bytes stay as they were.
TEST(FileDownloader, ARangeAnswerForOtherBytesIsRefusedWithoutWriting) {
  const std::string content = Pattern(1000);
  const std::string prefix = content.substr(0, 400);
  struct Case {
    const char* what;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"starts at 0", Partial("bytes 0-599/1000", content.substr(0, 600))},
      {"starts late", Partial("bytes 500-999/1000", content.substr(500))},
      {"ends early", Partial("bytes 400-899/1000", content.substr(400, 500))},
      {"other total", Partial("bytes 400-999/2000", content.substr(400))},
      {"garbled range", Partial("bytes 400-abc/1000", content.substr(400))},
      {"no range", EmbeddedHttpServer::Response("206 Partial Content", "", content.substr(400))},
  };
  for (const Case& c : cases) {
    EmbeddedHttpServer server(LyingAboutTheBody(1000, [&](std::size_t) { return c.answer; }));
    TempDir temp;
    std::string local = temp / "f";
    WriteFile(local, prefix);
    FileDownloader downloader = FileDownloader::Get(server.Url("/f"), local);
    EXPECT_FALSE(downloader.StartDownload()) << c.what;
    EXPECT_FALSE(downloader.done()) << c.what;
    EXPECT_NE(downloader.error(), "") << c.what;
    EXPECT_EQ(ReadFile(local), prefix) << c.what;
  }
}

TEST(FileDownloader, ARangeAnswerHoldingTheWholeFileRewritesTheCopy) {
  const std::string content = Pattern(1000);
  EmbeddedHttpServer server(LyingAboutTheBody(1000, [&](std::size_t) { return Partial("bytes 0-999/1000", content); }));
  TempDir temp;
  std::string local = temp / "f";
  // The old bytes are not a beginning of the real file, so appending to them would be noticed. An
  // answer covering 0 to 999 is accepted although it was not the range asked for, since it can
  // replace the copy completely.
  WriteFile(local, std::string(400, 'z'));
  FileDownloader downloader = FileDownloader::Get(server.Url("/f"), local);
  EXPECT_TRUE(downloader.StartDownload());
  EXPECT_EQ(downloader.error(), "");
  EXPECT_EQ(ReadFile(local), content);
}

// HEAD promised 1000 bytes. An answer of 700 is kept, as it can be resumed later; one of 1008
// cannot be the announced file, and the local file ends up empty. Both count as a transfer that
// ran, so the return value is true and error() holds the failure.
TEST(FileDownloader, ATransferOfOtherThanTheHeadLengthIsAFailedTransfer) {
  const std::string content = Pattern(1000);
  struct Case {
    const char* what;
    std::string body;  // a whole, properly ended answer of this many bytes
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"fewer bytes", content.substr(0, 700), content.substr(0, 700)},
      {"more bytes", content + "trailing", ""},
  };
  for (const Case& c : cases) {
    EmbeddedHttpServer server(LyingAboutTheBody(1000, [&](std::size_t) {
      return EmbeddedHttpServer::Response("200 OK", "", c.body);
    }));
    TempDir temp;
    std::string local = temp / "f";
    FileDownloader downloader = FileDownloader::Get(server.Url("/f"), local);
    EXPECT_TRUE(downloader.StartDownload()) << c.what;
    EXPECT_TRUE(downloader.done()) << c.what;
    EXPECT_NE(downloader.error(), "") << c.what;
    EXPECT_EQ(ReadFile(local), c.kept) << c.what;
  }
}

TEST(FileDownloader, AShortTransferIsResumedByTheNextCall) {
  const std::string content = Pattern(1000);
  std::atomic<int> gets = 0;
  // The first GET gets 300 bytes in a properly ended answer, so only the comparison with the HEAD
  // length reveals that some are missing. Later GETs are served from the position asked for, here
  // 300.
  EmbeddedHttpServer server(LyingAboutTheBody(1000, [&](std::size_t from) {
    if (gets++ == 0) return EmbeddedHttpServer::Response("200 OK", "", content.substr(0, 300));
    return Partial("bytes " + std::to_string(from) + "-999/1000", content.substr(from));
  }));
  TempDir temp;
  std::string local = temp / "f";
  FileDownloader first = FileDownloader::Get(server.Url("/f"), local);
  EXPECT_TRUE(first.StartDownload());
  EXPECT_EQ(first.error(), "The transfer of " + server.Url("/f") + " ended after 300 of 1000 bytes.");
  FileDownloader second = FileDownloader::Get(server.Url("/f"), local);
  EXPECT_TRUE(second.StartDownload());
  EXPECT_EQ(second.error(), "");
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(Ranges(server), (std::vector<std::string>{"bytes=0-999", "bytes=300-999"}));
}

// The status 200 answer carries all 10000 bytes. It has to be written from the start; appended to
// the 4000 already there, it would make a file of 14000.
TEST(FileDownloader, ServerIgnoringTheRangeRewritesTheWholeFile) {
  std::string content = Pattern(10000);
  FileServerOptions options;
  options.honourRange = false;
  EmbeddedHttpServer server(ServeFile(content, options));
  TempDir temp;
  std::string local = temp / "f";
  WriteFile(local, content.substr(0, 4000));
  FileDownloader downloader = FileDownloader::Get(server.Url("/f"), local);
  EXPECT_TRUE(downloader.StartDownload());
  EXPECT_EQ(ReadFile(local), content);
}

// Waits up to 20 seconds of real time and returns false after that, so a download that hangs fails
// the test instead of blocking it.
bool WaitFor(const std::shared_ptr<WaitRunOnThread>& wait) {
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (wait->keepWaiting()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();  // the download runs on a pool worker
  }
  return true;
}

TEST(DownloadKit, ReportsThroughTheWaitObject) {
  NginxServer nginx;
  nginx.WriteFile("a.bin", Pattern(4321));
  TempDir temp;
  LogCapture log;
  // The call returns a wait object while the download goes on elsewhere. Its error and the file
  // are read only after the wait has ended.
  auto ok = DownloadKit::DownloadFile(nginx.Url("/a.bin"), temp / "a.bin");
  ASSERT_TRUE(WaitFor(ok));
  EXPECT_EQ(ok->error(), "");
  EXPECT_EQ(ReadFile(temp / "a.bin"), Pattern(4321));

  // A failed download also ends the wait. The message has its own opening text and still contains
  // the server's 404.
  auto failed = DownloadKit::DownloadFile(nginx.Url("/none.bin"), temp / "none.bin");
  ASSERT_TRUE(WaitFor(failed));
  EXPECT_EQ(failed->error().rfind("Could not download file:", 0), 0u) << failed->error();
  EXPECT_NE(failed->error().find("404"), std::string::npos);
}

}  // namespace
}  // namespace crisp
