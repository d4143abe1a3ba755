/*
 * Checks WebRequest from sending to completion inside a running engine loop. SendWebRequest
 * returns an operation that finishes while frames are stepped, so tests wait with StepUntil and
 * then read result, code, headers and data from the request. Operation and request have separate
 * lifetimes: callbacks may destroy requests, and an operation held by a caller can outlive its
 * request. Local files, nginx and a scripted server provide the answers.
 */
#include "platform/web/WebRequest.h"

#include "common/EmbeddedHttpServer.h"
#include "common/EngineFixture.h"
#include "common/NginxServer.h"
#include "common/SelfSignedCertificate.h"
#include "common/TempDir.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace crisp::platform {
namespace {

using crisp::testing::EmbeddedHttpServer;

class WebRequestTest : public crisp::testing::EngineFixture {
 protected:
  // Sends the request and steps frames until its operation is done; the return value tells whether
  // that happened. The operation is held here for the length of the wait, and the request must
  // stay alive as well.
  bool Finish(WebRequest& request) {
    auto operation = request.SendWebRequest();
    return StepUntil([&] { return operation->isDone(); });
  }
};

// Waits for a request as game code would, inside a coroutine. The request is a member, so it is
// still there to be inspected after the routine has ended.
class Fetcher : public MonoBehaviour {
 public:
  // The address is taken by value so that the coroutine frame owns it; a reference to the caller's
  // temporary could dangle once the routine is suspended. The flag is set last, because the test
  // reads the text as soon as it sees the flag.
  Routine Fetch(std::string url) {
    request = WebRequest::Get(std::move(url));
    co_await request->SendWebRequest();
    text = request->text();
    frameDone = true;
  }
  std::unique_ptr<WebRequest> request;
  std::string text;
  bool frameDone = false;
};

TEST_F(WebRequestTest, GetFromNginxAsAwaitedByARoutine) {
  crisp::testing::NginxServer nginx;
  nginx.WriteFile("hello.txt", "hello from nginx");
  auto* fetcher = GameObject::CreateWith<Fetcher>("fetcher");
  fetcher->StartCoroutine(fetcher->Fetch(nginx.Url("/hello.txt")));
  ASSERT_TRUE(StepUntil([&] { return fetcher->frameDone; }));
  EXPECT_EQ(fetcher->text, "hello from nginx");
  EXPECT_EQ(fetcher->request->result(), WebRequestResult::Success);
  EXPECT_EQ(fetcher->request->responseCode(), 200);
  EXPECT_EQ(fetcher->request->error(), "");
  // The body has 16 characters. The lower-case name also shows that header lookup ignores case,
  // since another test asks for Content-Length.
  EXPECT_EQ(fetcher->request->GetResponseHeader("content-length"), "16");
}

TEST_F(WebRequestTest, HeadGivesHeadersWithoutABody) {
  crisp::testing::NginxServer nginx;
  nginx.WriteFile("big.bin", std::string(5000, 'z'));
  auto request = WebRequest::Head(nginx.Url("/big.bin"));
  ASSERT_TRUE(Finish(*request));
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  // The length describes the file that a GET would return, so it is 5000 although no data arrives.
  EXPECT_EQ(request->GetResponseHeader("Content-Length"), "5000");
  EXPECT_FALSE(request->GetResponseHeader("last-modified").empty());
  EXPECT_TRUE(request->data().empty());
}

// Separates failures without a usable answer, such as a missing file or a refused connection, from
// answers with a failing status. The former are a ConnectionError with code 0; the latter are a
// ProtocolError and keep the status the server sent.
TEST_F(WebRequestTest, OutcomesAreClassified) {
  crisp::testing::NginxServer nginx;
  crisp::testing::TempDir packaged;
  {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a request reads it.
    std::ofstream(packaged / "version.txt") << "1.2.3";
  }
  // A port that was just found free has no listener, so connecting to it fails.
  std::uint16_t deadPort = crisp::testing::FreeLoopbackPort();
  struct Case {
    std::string url;
    WebRequestResult result;
    long code;
    // A star stands for some non-empty message whose wording is not fixed.
    std::string error;
    // A star here means that the text is not checked at all.
    std::string text;
  };
  std::vector<Case> cases = {
      {"file://" + (packaged / "version.txt"), WebRequestResult::Success, 0, "", "1.2.3"},
      {"file://" + (packaged / "missing.txt"), WebRequestResult::ConnectionError, 0, "*", ""},
      {nginx.Url("/missing"), WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "*"},
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/", WebRequestResult::ConnectionError, 0, "*", ""},
      {nginx.Url("/loop"), WebRequestResult::ProtocolError, 302, "*", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequest::Get(c.url);
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.code);
    if (c.error == "*") {
      EXPECT_FALSE(request->error().empty());
    } else {
      EXPECT_EQ(request->error(), c.error);
    }
    if (c.text != "*") {
      EXPECT_EQ(request->text(), c.text);
    }
  }
}

// Characters that have a meaning in the format are escaped inside values, so a b&c=d travels as
// a%20b%26c%3Dd and cannot be taken for a second field. An empty value still sends its name and
// the equals sign.
TEST_F(WebRequestTest, FormIsUrlEncodedInFieldOrder) {
  EmbeddedHttpServer server([](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write(EmbeddedHttpServer::Response("200 OK", "", "thanks"));
  });
  WebForm form;
  form.AddField("type", "a b&c=d");
  form.AddField("data", "{\"x\":1}");
  form.AddField("empty", "");
  auto request = WebRequest::PostForm(server.Url("/report"), form);
  ASSERT_TRUE(Finish(*request));
  EXPECT_EQ(request->text(), "thanks");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& received = requests[0];
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.Header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(received.body, "type=a%20b%26c%3Dd&data=%7B%22x%22%3A1%7D&empty=");
}

// The JSON contains characters outside ASCII, and the body must arrive byte for byte. The server
// does send a body back, but a raw post leaves data empty while still reporting the 201.
TEST_F(WebRequestTest, RawPostSendsBytesAndKeepsNoBody) {
  EmbeddedHttpServer server([](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write(EmbeddedHttpServer::Response("201 Created", "", "ignored body"));
  });
  std::string json = "{\"name\":\"\xc3\xa9t\xc3\xa9\"}";
  auto request = WebRequest::PostRaw(server.Url("/json"), std::vector<std::uint8_t>(json.begin(), json.end()),
                                     "application/json");
  ASSERT_TRUE(Finish(*request));
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  EXPECT_EQ(request->responseCode(), 201);
  EXPECT_TRUE(request->data().empty());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("content-type"), "application/json");
  EXPECT_EQ(server.Requests()[0].body, json);
}

TEST_F(WebRequestTest, SeveralRequestsAdvanceTogetherWithoutBeingPolled) {
  crisp::testing::NginxServer nginx;
  // Holds pointers, so the requests stay where they are in memory when the vector grows during the
  // loop.
  std::vector<std::unique_ptr<WebRequest>> requests;
  int completed = 0;
  for (int i = 0; i < 5; ++i) {
    nginx.WriteFile("f" + std::to_string(i), std::string(100 + i, 'x'));
    requests.push_back(WebRequest::Get(nginx.Url("/f" + std::to_string(i))));
    requests.back()->SendWebRequest()->OnCompleted([&](AsyncOperation&) { ++completed; });
  }
  ASSERT_TRUE(StepUntil([&] { return completed == 5; }));  // frames alone drive them
  // Each file has its own length, 100 to 104, so answers swapped between requests would be
  // noticed.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(requests[i]->data().size(), 100u + i);
}

// Two completions collected in one pass: the first one's callback drops the second request and
// starts another, which the allocator may place where the dropped one was. The stale completion
// must not finish the new request.
TEST_F(WebRequestTest, CompletionOfADroppedRequestDoesNotFinishItsSuccessor) {
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    // Holds the connection open so that the successor has no way to finish by itself before the
    // flag is set. The wait ends after about 5 seconds at the latest.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    connection.Close();
  });
  crisp::testing::TempDir packaged;
  {
    std::ofstream(packaged / "a.txt") << "a";
  }
  std::unique_ptr<WebRequest> requests[2];
  std::unique_ptr<WebRequest> successor;
  const WebRequest* droppedAt = nullptr;
  for (auto& request : requests) request = WebRequest::Get("file://" + (packaged / "a.txt"));
  for (int i = 0; i < 2; ++i) {
    // Either request may complete first, so both get the same callback, and each knows the index
    // of the other one.
    requests[i]->SendWebRequest()->OnCompleted([&, other = 1 - i](AsyncOperation&) {
      // Only the first completion may act; a second one would replace the successor that is being
      // watched.
      if (successor) return;
      // Kept only to compare addresses for the trace message below; it is not dereferenced after
      // the reset.
      droppedAt = requests[other].get();
      requests[other].reset();
      successor = WebRequest::Get(server.Url("/slow"));
      successor->SendWebRequest();
    });
  }
  ASSERT_TRUE(StepUntil([&] { return successor != nullptr; }));
  SCOPED_TRACE(successor.get() == droppedAt ? "successor took the dropped request's place" : "different place");
  EXPECT_FALSE(successor->isDone());
  EXPECT_EQ(successor->result(), WebRequestResult::InProgress);
  release = true;
  ASSERT_TRUE(StepUntil([&] { return successor->isDone(); }));
  // The server closes without having sent an answer, so the successor ends with its own outcome
  // and not with the success of the file request.
  EXPECT_EQ(successor->result(), WebRequestResult::ConnectionError);
}

// A completion callback may destroy the request that owns the operation; the callbacks after it
// still get a live operation.
TEST_F(WebRequestTest, CompletionCallbackMayDestroyTheRequest) {
  crisp::testing::TempDir packaged;
  {
    std::ofstream(packaged / "a.txt") << "a";
  }
  auto request = WebRequest::Get("file://" + (packaged / "a.txt"));
  // Only a weak pointer is kept, as a shared one would itself keep the operation alive and hide
  // what the test looks for. The pointers from lock below last for one statement only.
  std::weak_ptr<WebRequestAsyncOperation> watched = request->SendWebRequest();
  std::vector<std::string> calls;
  watched.lock()->OnCompleted([&](AsyncOperation&) {
    calls.push_back("first");
    request.reset();
  });
  watched.lock()->OnCompleted([&](AsyncOperation& operation) {
    // Records the state as text, so a freed operation shows up in the comparison at the end, and
    // the operation is touched only if it still exists.
    calls.push_back(watched.expired() ? "second after the operation was freed" : "second");
    if (!watched.expired()) {
      EXPECT_TRUE(operation.isDone());
    }
  });
  ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// Contrasts two ways to stop a request. After Dispose the operation never becomes done, its
// callback does not run and its link to the request is null. Abort finishes the operation with an
// error.
TEST_F(WebRequestTest, DisposeDropsSilentlyAndAbortCompletesWithAnError) {
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    connection.Close();
  });
  auto dropped = WebRequest::Get(server.Url("/slow"));
  bool droppedCalled = false;
  auto droppedOperation = dropped->SendWebRequest();
  droppedOperation->OnCompleted([&](AsyncOperation&) { droppedCalled = true; });
  // Waits until the server has seen the request, so that Dispose meets a transfer that is already
  // under way.
  StepUntil([&] { return server.Requests().size() == 1; });
  dropped->Dispose();
  dropped.reset();
  StepFrames(3);
  EXPECT_FALSE(droppedOperation->isDone());
  EXPECT_FALSE(droppedCalled);
  EXPECT_EQ(droppedOperation->webRequest(), nullptr);

  auto aborted = WebRequest::Get(server.Url("/slow"));
  auto operation = aborted->SendWebRequest();
  aborted->Abort();
  // No frame is stepped between Abort and this check: the operation is completed inside the call.
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(aborted->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(aborted->error(), "Request aborted");
  release = true;
}

TEST_F(WebRequestTest, HttpsRefusesAnUntrustedCertificate) {
  crisp::testing::SelfSignedCertificate certificate;
  crisp::testing::NginxServer nginx(certificate.certificate, certificate.key);
  nginx.WriteFile("file.txt", "secret");
  auto request = WebRequest::Get(nginx.HttpsUrl("/file.txt"));
  ASSERT_TRUE(Finish(*request));
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
  // The refusal comes before the body is transferred, so none of the file's content may be in the
  // request.
  EXPECT_TRUE(request->data().empty());
}

// Headers are separated by line breaks, so a value containing one would add a header of its own,
// and a colon would end the name too early. Both are refused when the header is set; nothing is
// sent in this test.
TEST(WebRequest, HeaderValuesCannotCarryLineBreaks) {
  WebRequest request("http://127.0.0.1/", "GET");
  EXPECT_THROW(request.SetRequestHeader("X-Token", "a\r\nInjected: yes"), std::invalid_argument);
  EXPECT_THROW(request.SetRequestHeader("Bad:Name", "v"), std::invalid_argument);
  EXPECT_NO_THROW(request.SetRequestHeader("Content-Type", "application/json"));
}

}  // namespace
}  // namespace crisp::platform
