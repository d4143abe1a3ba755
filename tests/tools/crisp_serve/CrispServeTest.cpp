// The demo's content server answers what resumable downloads ask: HEAD with length and
// modification time, byte ranges, and nothing outside its directory.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "common/TempDir.h"

namespace {

// A status of 0 means the transfer itself failed, since a real HTTP answer has a nonzero code.
struct Answer {
  long status = 0;
  std::string headers;
  std::string body;
};

// Serves as the curl callback for both headers and body. It has to return the number of bytes it
// was given, because curl aborts the transfer on any other value.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The callbacks write straight into answer, which therefore has to live until curl_easy_perform
// returns. With head set, curl sends HEAD and expects no body.
Answer Fetch(const std::string& url, bool head = false, const char* range = nullptr) {
  Answer answer;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, head ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // send "../" as written, as an attacker would
  if (range) curl_easy_setopt(curl, CURLOPT_RANGE, range);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  // Turns a server that hangs into status 0 after ten seconds instead of a stuck test.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(curl);
  return answer;
}

// Runs the server as a child process and learns its port from a file the child writes. Started has
// to be checked before Url is used, as the port may still be empty.
class ServerProcess {
 public:
  explicit ServerProcess(const crisp::testing::TempDir& dir) {
    const std::string portFile = dir / "port";
    pid_ = fork();
    if (pid_ == 0) {
      execl(CRISP_SERVE_PATH, CRISP_SERVE_PATH, (dir / "content").c_str(), "--port-file", portFile.c_str(), nullptr);
      // Reached only when execl fails. _exit leaves without running the exit handlers or flushing
      // the buffers inherited from the test process.
      _exit(127);
    }
    // Polls up to 500 times with 10 ms pauses, about five seconds. While the file does not exist,
    // the read fails and port_ stays empty.
    for (int i = 0; i < 500 && port_.empty(); ++i) {
      std::ifstream(portFile) >> port_;
      if (port_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~ServerProcess() {
    kill(pid_, SIGTERM);
    // Waits for the child to end, so no zombie remains and the content directory is not removed
    // under a running server.
    waitpid(pid_, nullptr, 0);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }
  bool Started() const { return !port_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

TEST(CrispServeTest, ServesHeadRangesAndModificationTimesOnlyBelowItsDirectory) {
  crisp::testing::TempDir dir;
  std::filesystem::create_directories(dir / "content/AB");
  std::ofstream(dir / "content/AB/files.txt") << "0123456789";
  std::ofstream(dir / "secret.txt") << "outside";
  ServerProcess server(dir);
  ASSERT_TRUE(server.Started());

  const Answer head = Fetch(server.Url("/AB/files.txt"), true);
  EXPECT_EQ(head.status, 200);
  EXPECT_NE(head.headers.find("Content-Length: 10"), std::string::npos) << head.headers;
  EXPECT_NE(head.headers.find("Last-Modified: "), std::string::npos) << head.headers;

  // An open range from offset 4 of ten bytes covers 4 to 9, hence the six characters "456789".
  const Answer part = Fetch(server.Url("/AB/files.txt"), false, "4-");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, "456789");
  EXPECT_NE(part.headers.find("Content-Range: bytes 4-9/10"), std::string::npos) << part.headers;

  EXPECT_EQ(Fetch(server.Url("/AB/missing.txt")).status, 404);
  // Tries a plain parent step, one that first enters a real directory, and a percent-encoded one.
  // The check is on the body, so the server may choose the status.
  for (const char* escape : {"/../secret.txt", "/AB/../../secret.txt", "/%2e%2e/secret.txt"}) {
    const Answer answer = Fetch(server.Url(escape));
    EXPECT_NE(answer.body, "outside") << escape;
  }
}

}  // namespace
