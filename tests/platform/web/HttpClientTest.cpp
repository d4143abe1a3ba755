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

std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

std::string ReadAll(HttpResponseStream& stream, std::size_t chunk, std::vector<std::size_t>* sizes = nullptr) {
  std::string out;
  std::vector<std::byte> buffer(chunk);
  while (std::size_t n = stream.Read(buffer.data(), buffer.size())) {
    out.append(reinterpret_cast<const char*>(buffer.data()), n);
    if (sizes) sizes->push_back(n);
  }
  return out;
}

class HttpClientNginx : public ::testing::Test {
 protected:
  NginxServer nginx;
};

TEST_F(HttpClientNginx, HeadReportsLengthAndLastModifiedFromNginx) {
  auto path = nginx.WriteFile("data/file.bin", Pattern(1234));
  auto stamp = std::chrono::file_clock::from_sys(std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + 5h + 6min + 7s);
  std::filesystem::last_write_time(path, stamp);

  HttpHeadResult head = HttpClient::Head(nginx.Url("/data/file.bin"));
  EXPECT_EQ(head.statusCode, 200);
  EXPECT_EQ(head.contentLength, 1234);
  EXPECT_EQ(std::chrono::system_clock::to_time_t(head.lastModified),
            std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(stamp)));
}

TEST_F(HttpClientNginx, HeadOfMissingFileFailsWithStatus) {
  try {
    HttpClient::Head(nginx.Url("/missing.bin"));
    FAIL() << "no failure";
  } catch (const HttpError& error) {
    EXPECT_NE(std::string(error.what()).find("404"), std::string::npos) << error.what();
  }
}

TEST_F(HttpClientNginx, RangedGetReturnsExactlyTheRange) {
  std::string content = Pattern(5000);
  nginx.WriteFile("file.bin", content);
  auto stream = HttpClient::GetRange(nginx.Url("/file.bin"), 1000, 4999, 30000ms);
  EXPECT_TRUE(stream->IsPartial());
  EXPECT_EQ(ReadAll(*stream, 777), content.substr(1000));
}

TEST_F(HttpClientNginx, BodyArrivesInFullChunksUpToTheLimit) {
  std::string content = Pattern(2500000);
  nginx.WriteFile("big.bin", content);
  auto stream = HttpClient::GetRange(nginx.Url("/big.bin"), 0, 2499999, 30000ms, 1024000);
  std::vector<std::size_t> sizes;
  EXPECT_EQ(ReadAll(*stream, 1024000, &sizes), content);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1024000, 1024000, 452000}));
}

TEST_F(HttpClientNginx, RedirectsAreFollowedToALimitedDepth) {
  nginx.WriteFile("target.txt", "moved here");
  auto stream = HttpClient::GetRange(nginx.Url("/redirect/target.txt"), 0, 9, 30000ms);
  EXPECT_EQ(ReadAll(*stream, 64), "moved here");
  EXPECT_THROW(HttpClient::Head(nginx.Url("/loop")), HttpError);
}

TEST(HttpClient, HttpsRefusesAnUntrustedCertificate) {
  crisp::testing::SelfSignedCertificate certificate;
  NginxServer nginx(certificate.certificate, certificate.key);
  nginx.WriteFile("file.bin", "secret");
  try {
    HttpClient::Head(nginx.HttpsUrl("/file.bin"));
    FAIL() << "an untrusted certificate was accepted";
  } catch (const HttpError& error) {
    EXPECT_NE(std::string(error.what()).find("certificate"), std::string::npos) << error.what();
  }
}

TEST(HttpClient, InvalidRangeFailsBeforeAnyRequest) {
  EXPECT_THROW(HttpClient::GetRange("http://127.0.0.1:9/x", 0, -1, 1000ms), HttpError);
  EXPECT_THROW(HttpClient::GetRange("http://127.0.0.1:9/x", -1, 5, 1000ms), HttpError);
}

TEST(HttpClient, HeadWithoutHeadersGivesMinusOneAndNow) {
  EmbeddedHttpServer server([](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    connection.Close();
  });
  auto before = std::chrono::system_clock::now() - 1s;
  HttpHeadResult head = HttpClient::Head(server.Url("/file"));
  EXPECT_EQ(head.contentLength, -1);
  EXPECT_GE(head.lastModified, before);
  EXPECT_LE(head.lastModified, std::chrono::system_clock::now() + 1s);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "HEAD");
}

TEST(HttpClient, ConnectionDroppedMidBodyFailsAfterTheBytesThatArrived) {
  std::string content = Pattern(100000);
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + content.substr(0, 40000));
    connection.Drop();
  });
  auto stream = HttpClient::GetRange(server.Url("/file"), 0, 99999, 30000ms);
  std::string received;
  std::vector<std::byte> buffer(8192);
  EXPECT_THROW(
      {
        while (std::size_t n = stream->Read(buffer.data(), buffer.size())) {
          received.append(reinterpret_cast<const char*>(buffer.data()), n);
        }
      },
      HttpError);
  EXPECT_EQ(received, content.substr(0, received.size()));
  EXPECT_LE(received.size(), 40000u);
}

TEST(HttpClient, StalledBodyTimesOut) {
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    // The peer stalls until the test is over.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(10ms);
    connection.Close();
  });
  auto stream = HttpClient::GetRange(server.Url("/slow"), 0, 99, 300ms);
  std::vector<std::byte> buffer(100);
  try {
    stream->Read(buffer.data(), buffer.size());
    ADD_FAILURE() << "no time-out";
  } catch (const HttpError& error) {
    EXPECT_STREQ(error.what(), "The operation has timed out.");
  }
  release = true;
}

}  // namespace
}  // namespace crisp::platform
