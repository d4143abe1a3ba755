/*
 * Runs the queued HTTP service against real local servers and checks its order of sending, its
 * handling of failures, the bodies it posts and what quitting does to it. Queuing a request sends
 * nothing; the service's routine sends it once frames run, so the tests queue first and then step
 * frames or run the engine loop. Callbacks write into locals captured by reference, and those
 * locals tell the stepping conditions when to stop. The shared pump's in-flight count shows what
 * has left the queue and is on the wire.
 */
#include "Library/Net/SysHttp.h"

#include "Library/Net/ConnectionWS.h"
#include "Library/Net/NetTypes.h"
#include "platform/reflect/TypeRegistry.h"

#include "common/EmbeddedHttpServer.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/NginxServer.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/web/WebRequestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace crisp {
namespace {

using crisp::testing::EmbeddedHttpServer;
using crisp::testing::LogCapture;
using platform::WebRequest;

// Sample payload for the JSON post test, which registers both fields by name so that the record
// can be written as JSON.
struct ReportRecord {
  std::string type;
  int level = 0;
};

class SysHttpTest : public crisp::testing::EngineFixture {};

TEST_F(SysHttpTest, ServiceIsAHiddenObjectNamedAfterItsClass) {
  RegisterNetTypes();
  const auto& registry = platform::TypeRegistry::Instance();
  // Asserted, not just expected, because the ConnectionWS entry is dereferenced right below.
  ASSERT_NE(registry.FindByName("SysHttp"), nullptr);
  ASSERT_NE(registry.FindByName("ConnectionWS"), nullptr);
  EXPECT_TRUE(registry.FindByName("MonoBehaviour")->IsAssignableFrom(*registry.FindByName("ConnectionWS")));
  SysHttp* http = SysHttp::Instance();
  EXPECT_EQ(http->gameObject()->name(), "SysHttp");
  EXPECT_EQ(http->gameObject()->hideFlags(), platform::HideFlags::HideInHierarchy);
  // One routine runs from creation on and serves the whole queue; a second one would let two
  // requests go out side by side.
  EXPECT_EQ(http->routineCount(), 1);
}

TEST_F(SysHttpTest, QueuedRequestsGoOneAfterAnotherEachAfterThePreviousCallback) {
  crisp::testing::NginxServer nginx;
  for (int i = 0; i < 3; ++i) nginx.WriteFile("r" + std::to_string(i), "body" + std::to_string(i));
  SysHttp* http = SysHttp::Instance();
  std::vector<std::string> events;
  std::vector<int> callbackFrames;
  for (int i = 0; i < 3; ++i) {
    // `i` is captured by value because the loop has ended long before the callback runs; the lists
    // are captured by reference to collect the results.
    http->Get(nginx.Url("/r" + std::to_string(i)), [&, i](WebRequest& request) {
      // Only this request is in flight while its callback runs.
      events.push_back(std::to_string(i) + ":" + request.text() + ":" +
                       std::to_string(platform::WebRequestPump::Shared().inFlight()));
      callbackFrames.push_back(platform::Time::frameCount());
    });
  }
  EXPECT_EQ(http->queued(), 3u);
  EXPECT_EQ(platform::WebRequestPump::Shared().inFlight(), 0);  // nothing is sent by queuing
  // Stops at the first callback, so the checks below see the state between request 0 and request
  // 1.
  ASSERT_TRUE(StepUntil([&] { return !callbackFrames.empty(); }));
  // The next request left in the frame in which the previous one completed.
  EXPECT_EQ(platform::WebRequestPump::Shared().inFlight(), 1);
  // A request counts as queued until it is done: of 3, the first has finished, the second is in
  // flight and the third waits, which leaves 2.
  EXPECT_EQ(http->queued(), 2u);
  ASSERT_TRUE(StepUntil([&] { return events.size() == 3; }));
  // The last part of an entry is the in-flight count seen inside the callback. It is 0 because the
  // finished request no longer counts and the next one is not sent until the callback has
  // returned.
  EXPECT_EQ(events, (std::vector<std::string>{"0:body0:0", "1:body1:0", "2:body2:0"}));
  EXPECT_EQ(http->queued(), 0u);
}

// Stops the real loop after a bound of frames, so a broken test ends.
class FrameLimit : public platform::MonoBehaviour {
 public:
  int frames = 0;
  void Update() override {
    // Compared with == so the stop is requested once. Its code 1 becomes the result of Run and
    // fails the test's check for 0; at 60 frames per second the bound is about 10 seconds.
    if (++frames == 600) platform::Engine::Current()->RequestStop(1);
  }
};

TEST_F(SysHttpTest, InTheRealLoopSequentialRequestsGoAtTheNetworkPaceNotOnePerFrame) {
  crisp::testing::NginxServer nginx;
  nginx.WriteFile("small.txt", "small");
  SysHttp* http = SysHttp::Instance();
  platform::GameObject::CreateWith<FrameLimit>("limit");
  constexpr int Requests = 30;
  std::vector<int> frames;
  for (int i = 0; i < Requests; ++i) {
    // The query gives every request its own URL while the same file is served.
    http->Get(nginx.Url("/small.txt?n=" + std::to_string(i)), [&](WebRequest& request) {
      EXPECT_EQ(request.text(), "small");
      frames.push_back(platform::Time::frameCount());
      // Stopping from the last callback with code 0 is the success path; the frame limit stops
      // with 1.
      if (frames.size() == Requests) engine().RequestStop(0);
    });
  }
  // A frame lasts about 16.7 ms at this rate, which leaves room for several local round trips
  // before the next frame.
  engine().SetTargetFrameRate(60);
  EXPECT_EQ(engine().Run(), 0);
  // Guards back() and front() below, which need a non-empty list. The bound there is 30 / 2 = 15
  // frames between the first and the last callback.
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(Requests));
  // One request per frame would need 30 frames; between frames they follow each other at once.
  EXPECT_LT(frames.back() - frames.front(), Requests / 2);
}

TEST_F(SysHttpTest, FailuresAreLoggedAndTheQueueGoesOn) {
  crisp::testing::NginxServer nginx;
  nginx.WriteFile("ok.txt", "fine");
  LogCapture log;
  SysHttp* http = SysHttp::Instance();
  long status = 0;
  std::string text;
  http->Get(nginx.Url("/missing"), nullptr);  // no callback: still sent, logged and disposed
  http->Get(nginx.Url("/ok.txt"), [&](WebRequest&) { throw std::runtime_error("callback broke"); });
  http->Get(nginx.Url("/ok.txt"), [&](WebRequest& request) {
    status = request.responseCode();
    text = request.text();
  });
  // `status` is set by the third request alone, so reaching this point shows that neither the 404
  // nor the throwing callback stopped the queue.
  ASSERT_TRUE(StepUntil([&] { return status != 0; }));
  EXPECT_EQ(text, "fine");
  // The whole list is compared, so the 404 is the sole entry of type Error and the exception text
  // is logged under another type. The trailing space belongs to the expected text.
  EXPECT_EQ(log.Texts(platform::LogType::Error), std::vector<std::string>{"HTTP/1.1 404 Not Found "});
  EXPECT_TRUE(log.ContainsPart("callback broke"));
}

TEST_F(SysHttpTest, PostsCarryTheirBodiesAndContentTypes) {
  // Registers the field names that appear as JSON keys when the record is posted below.
  platform::Reflect<ReportRecord>("ReportRecord").Field<&ReportRecord::type>("type").Field<&ReportRecord::level>("level");
  EmbeddedHttpServer server([](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    connection.Write(EmbeddedHttpServer::Response("200 OK", "", "answer"));
  });
  SysHttp* http = SysHttp::Instance();
  std::vector<std::string> bodies;
  // Joins status and body with a space, so an empty body shows up as "200 " with nothing after it.
  auto keep = [&](WebRequest& request) { bodies.push_back(std::to_string(request.responseCode()) + " " + request.text()); };
  platform::WebForm form;
  form.AddField("type", "crash");
  form.AddField("data", "{\"a\":\"b c\"}");
  http->PostForm(server.Url("/form"), form, keep);
  // A string is sent as the body unchanged, whereas the record in the next call is turned into
  // JSON first.
  http->PostJson(server.Url("/text"), std::string("{\"k\":1}"), keep);
  http->PostJson(server.Url("/record"), ReportRecord{"launch", 3}, keep);
  ASSERT_TRUE(StepUntil([&] { return bodies.size() == 3; }));
  // The server answers all three posts with "answer", yet the JSON posts report an empty text:
  // their callbacks can rely on the status but not on a response body.
  EXPECT_EQ(bodies, (std::vector<std::string>{"200 answer", "200 ", "200 "}));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Header("content-type"), "application/x-www-form-urlencoded");
  // Braces, quotes and the colon are percent-encoded, and the space becomes %20, not a plus sign.
  EXPECT_EQ(requests[0].body, "type=crash&data=%7B%22a%22%3A%22b%20c%22%7D");
  EXPECT_EQ(requests[1].Header("content-type"), "application/json");
  EXPECT_EQ(requests[1].body, "{\"k\":1}");
  EXPECT_EQ(requests[2].body, "{\"type\":\"launch\",\"level\":3}");
}

TEST_F(SysHttpTest, QuitDropsTheQueueWithoutCallbacks) {
  // Atomic because the handler polls it while the test thread goes on stepping frames. Declared
  // before the server, so it is destroyed after it and outlives the handler that refers to it.
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request&, EmbeddedHttpServer::Connection& connection) {
    // Holds the connection open until released, for at most 1000 × 5 ms = 5 seconds, so a failing
    // test cannot hang here.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    connection.Close();
  });
  SysHttp* http = SysHttp::Instance();
  int calls = 0;
  http->Get(server.Url("/slow"), [&](WebRequest&) { ++calls; });
  http->Get(server.Url("/next"), [&](WebRequest&) { ++calls; });
  // Waits until the server has received /slow. The quit then meets both kinds of request: one in
  // flight and one, /next, still waiting.
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() == 1; }));
  engine().RunApplicationQuit();
  EXPECT_EQ(http->queued(), 0u);
  EXPECT_EQ(platform::WebRequestPump::Shared().inFlight(), 0);
  release = true;
  // Gives a late completion of the dropped request a few frames in which it could wrongly reach
  // its callback.
  StepFrames(5);
  EXPECT_EQ(calls, 0);
  // The routine still serves requests queued afterwards.
  http->Get(server.Url("/after"), [&](WebRequest&) { ++calls; });
  // The handler closes this connection without answering, and the callback still runs: a failed
  // request reports back, a dropped one does not.
  ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
}

TEST_F(SysHttpTest, RequestQueuedRightAfterTheQuitIsServed) {
  std::atomic<bool> release{false};
  EmbeddedHttpServer server([&](const EmbeddedHttpServer::Request& request, EmbeddedHttpServer::Connection& connection) {
    // Just /slow is held back; other targets are answered at once, so the two requests can be told
    // apart by their text.
    if (request.target == "/slow") {
      for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      connection.Close();
      return;
    }
    connection.Write(EmbeddedHttpServer::Response("200 OK", "", "late"));
  });
  SysHttp* http = SysHttp::Instance();
  std::vector<std::string> answers;
  http->Get(server.Url("/slow"), [&](WebRequest& request) { answers.push_back("slow " + request.text()); });
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() == 1; }));
  engine().RunApplicationQuit();
  release = true;  // the server answers one connection at a time
  // Queued before the routine saw the drop; the new request may sit where the dropped one was.
  http->Get(server.Url("/last"), [&](WebRequest& request) { answers.push_back(request.text()); });
  ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
  // An entry starting with "slow " would mean that the dropped request's callback had run after
  // the quit.
  EXPECT_EQ(answers, std::vector<std::string>{"late"});
  // Two requests reached the server, /slow and /last, so the new one was sent once and the dropped
  // one was not repeated.
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace crisp
