/*
 * Exercises HttpClient's Head and GetRange against real servers on the local machine. Tests of
 * ordinary behaviour use nginx, while those that need a broken, stalled or slow answer script it
 * byte by byte with EmbeddedHttpServer. GetRange gives a stream that is pulled with Read, so
 * failures can appear at two points: when the request is opened, or later while the body is read.
 * Get and ReadAll wrap these two stages for the tests.
 */
#include "platform/web/HttpClient.h"

#include "common/EmbeddedHttpServer.h"
#include "common/NginxServer.h"
#include "common/SelfSignedCertificate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace crisp::platform {
namespace {

using crisp::testing::EmbeddedHttpServer;
using crisp::testing::NginxServer;
using namespace std::chrono_literals;

// Makes text in which misplaced bytes are noticed. Steps of 7 run through all 26 letters, and the
// extra i / 251 shifts the sequence every 251 bytes so that it does not simply repeat: index 251
// gives q, where plain steps of 7 would give p.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

struct Body {
  std::string bytes;
  std::string error;  // empty when the body ended normally
  // The size of each successful read, in order, which shows how the body was cut up.
  std::vector<std::size_t> sizes;
};

// Reads until Read gives an error or 0, which marks the normal end. Bytes received before an error
// are kept, so a test can check both what arrived and why it stopped. The chunk must be above
// zero, since an empty buffer could not take any bytes.
Body ReadAll(HttpResponseStream& stream, std::size_t chunk) {
  Body body;
  std::vector<std::byte> buffer(chunk);
  while (true) {
    HttpResult<std::size_t> n = stream.Read(buffer.data(), buffer.size());
    if (!n) {
      body.error = n.error();
      break;
    }
    if (n.value() == 0) break;
    body.bytes.append(reinterpret_cast<const char*>(buffer.data()), n.value());
    body.sizes.push_back(n.value());
  }
  return body;
}

// Records a failure and returns null when the request cannot be opened. The check does not end the
// calling test, so callers must assert the stream before they use it.
std::unique_ptr<HttpResponseStream> Get(const std::string& url, std::int64_t from, std::int64_t to,
                                        std::chrono::milliseconds timeout = 30000ms, HttpMinimumRate rate = {}) {
  auto stream = HttpClient::GetRange(url, from, to, timeout, 1024000, rate);
  EXPECT_TRUE(stream.ok()) << stream.error();
  return stream ? std::move(stream).value() : nullptr;
}

// GoogleTest builds a new fixture object for each test, so each one has its own server and files.
class HttpClientNginx : public ::testing::Test {
 protected:
  NginxServer nginx;
};

TEST_F(HttpClientNginx, HeadReportsLengthAndLastModifiedFromNginx) {
  auto path = nginx.WriteFile("data/file.bin", Pattern(1234));
  // Whole seconds on purpose: the Last-Modified header carries no fractions, so a finer stamp
  // could not come back equal.
  auto stamp = std::chrono::file_clock::from_sys(std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + 5h + 6min + 7s);
  std::filesystem::last_write_time(path, stamp);

  auto head = HttpClient::Head(nginx.Url("/data/file.bin"));
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(head->statusCode, 200);
  EXPECT_EQ(head->contentLength, 1234);
  EXPECT_EQ(std::chrono::system_clock::to_time_t(head->lastModified),
            std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(stamp)));
}

TEST_F(HttpClientNginx, HeadOfMissingFileFailsWithStatus) {
  auto head = HttpClient::Head(nginx.Url("/missing.bin"));
  ASSERT_FALSE(head.ok());
  EXPECT_NE(head.error().find("404"), std::string::npos) << head.error();
}

TEST_F(HttpClientNginx, RangedGetReturnsExactlyTheRangeAndSaysWhichItIs) {
  std::string content = Pattern(5000);
  nginx.WriteFile("file.bin", content);
  // Both ends are included, so this asks for 4000 bytes. Reads of 777 do not divide that evenly,
  // which makes the last one short.
  auto stream = Get(nginx.Url("/file.bin"), 1000, 4999);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->IsPartial());
  EXPECT_EQ(stream->Range(), (ContentRange{1000, 4999, 5000}));
  Body body = ReadAll(*stream, 777);
  EXPECT_EQ(body.error, "");
  EXPECT_EQ(body.bytes, content.substr(1000));
}

TEST_F(HttpClientNginx, BodyArrivesInFullChunksUpToTheLimit) {
  std::string content = Pattern(2500000);
  nginx.WriteFile("big.bin", content);
  auto stream = Get(nginx.Url("/big.bin"), 0, 2499999);
  ASSERT_TRUE(stream);
  Body body = ReadAll(*stream, 1024000);
  EXPECT_EQ(body.bytes, content);
  // Read fills the buffer before it returns, however small the pieces from the network are. Only
  // the last read is short: 2500000 - 2 * 1024000 = 452000.
  EXPECT_EQ(body.sizes, (std::vector<std::size_t>{1024000, 1024000, 452000}));
}

TEST_F(HttpClientNginx, RedirectsAreFollowedToALimitedDepth) {
  nginx.WriteFile("target.txt", "moved here");
  auto stream = Get(nginx.Url("/redirect/target.txt"), 0, 9);
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(*stream, 64).bytes, "moved here");
  EXPECT_FALSE(HttpClient::Head(nginx.Url("/loop")).ok());
}

TEST(HttpClient, HttpsRefusesAnUntrustedCertificate) {
  crisp::testing::SelfSignedCertificate certificate;
  NginxServer nginx(certificate.certificate, certificate.key);
  nginx.WriteFile("file.bin", "secret");
  auto head = HttpClient::Head(nginx.HttpsUrl("/file.bin"));
  ASSERT_FALSE(head.ok()) << "an untrusted certificate was accepted";
  // The message has to mention the certificate, or a failure to connect at all would pass the test
  // as well.
  EXPECT_NE(head.error().find("certificate"), std::string::npos) << head.error();
}

TEST(HttpClient, InvalidRangeFailsBeforeAnyRequest) {
  auto empty = HttpClient::GetRange("http://127.0.0.1:9/x", 0, -1, 1000ms);
  ASSERT_FALSE(empty.ok());
  // The exact text shows that the numbers were refused, not that a connection failed. The double
  // hyphen is the separator followed by the minus of -1.
  EXPECT_EQ(empty.error(), "The byte range 0--1 is invalid.");
  EXPECT_FALSE(HttpClient::GetRange("http://127.0.0.1:9/x", -1, 5, 1000ms).ok());
}

// The answer has neither a length nor a date. The length is then reported as -1, and the date
// falls back to the present, checked with a second of slack on both sides.
TEST(HttpClient, HeadWithoutHeadersGivesMinusOneAndNow) {
  EmbeddedHttpServer server([](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    connection.Close();
  });
  auto before = std::chrono::system_clock::now() - 1s;
  auto head = HttpClient::Head(server.Url("/file"));
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(head->contentLength, -1);
  EXPECT_GE(head->lastModified, before);
  EXPECT_LE(head->lastModified, std::chrono::system_clock::now() + 1s);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "HEAD");
}

TEST(HttpClient, ContentRangeOfTheFinalAnswerIsKeptAndAGarbledOneIsNone) {
  EmbeddedHttpServer server([](const EmbeddedHttpServer::Request& request, EmbeddedHttpServer::Connection& connection) {
    if (request.target == "/hop") {
      // The redirect carries a well-formed range of its own. If it were kept, the stream would
      // report 0-1/2 instead of no range.
      connection.Write(EmbeddedHttpServer::Response("302 Found", "Location: /garbled\r\nContent-Range: bytes 0-1/2\r\n", ""));
    } else {
      connection.Write(EmbeddedHttpServer::Response("206 Partial Content", "Content-Range: bytes 5-x/10\r\n", "abcde"));
    }
  });
  auto stream = Get(server.Url("/hop"), 5, 9);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->IsPartial());
  EXPECT_EQ(stream->Range(), std::nullopt);
}

TEST(HttpClient, ConnectionDroppedMidBodyFailsAfterTheBytesThatArrived) {
  std::string content = Pattern(100000);
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    // Promises 100000 bytes and delivers at most 40000, so the end of the connection cannot pass
    // for the end of the body.
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + content.substr(0, 40000));
    connection.Drop();
  });
  auto stream = Get(server.Url("/file"), 0, 99999);
  ASSERT_TRUE(stream);
  Body body = ReadAll(*stream, 8192);
  EXPECT_NE(body.error, "");
  // How much arrives before the drop is not fixed, so the received bytes are only required to be a
  // correct beginning of the content.
  EXPECT_EQ(body.bytes, content.substr(0, body.bytes.size()));
  EXPECT_LE(body.bytes.size(), 40000u);
}

TEST(HttpClient, StalledBodyTimesOut) {
  // Shared with the handler, which is still waiting while the test goes on. Declared before the
  // server so that it is destroyed after it. The handler's wait is also bounded, to about 10
  // seconds, in case an assertion leaves the test before the flag is set.
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    // The peer stalls until the test is over.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(10ms);
    connection.Close();
  });
  auto stream = Get(server.Url("/slow"), 0, 99, 300ms);
  ASSERT_TRUE(stream);
  std::vector<std::byte> buffer(100);
  // Five bytes have been sent, yet a buffer of 100 is not full, so Read goes on waiting and
  // reports the time-out instead of a short read.
  auto read = stream->Read(buffer.data(), buffer.size());
  ASSERT_FALSE(read.ok()) << "no time-out";
  EXPECT_EQ(read.error(), "The operation has timed out.");
  release = true;
}

TEST(HttpClient, TrickledBodyFailsTheMinimumRate) {
  // One byte every 50 ms never stalls, so only the rate rule can end it.
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    for (int i = 0; i < 100000 && !release; ++i) {
      // A failed write means that the client has gone, so the handler stops early.
      if (!connection.Write("x")) break;
      std::this_thread::sleep_for(50ms);
    }
    connection.Close();
  });
  // The time-out of 5 seconds is far longer than the 50 ms between bytes and cannot trigger. About
  // 20 bytes a second is far below the demanded rate.
  auto stream = Get(server.Url("/trickle"), 0, 99999, 5000ms, HttpMinimumRate{1000, 2s});
  ASSERT_TRUE(stream);
  auto started = std::chrono::steady_clock::now();
  Body body = ReadAll(*stream, 1024000);
  release = true;
  EXPECT_NE(body.error.find("too slow"), std::string::npos) << body.error;
  // At this pace the whole body would take well over an hour, so the bound shows that the transfer
  // was cut off early.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

}  // namespace
}  // namespace crisp::platform
