/*
 * Tests the three script-to-host bridges from both ends: calls going out with a numbered handle,
 * and answers, notifications and host messages coming in. An answer finds its callback through the
 * handle in its JSON. Handles are expected to count from 0, so each test relies on bridge
 * instances that have made no earlier calls. Failures are checked through captured log entries,
 * not through exceptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge/BridgeTypes.h"
#include "Bridge/JSBridge.h"
#include "Bridge/JavaBridge.h"
#include "Bridge/OCBridge.h"
#include "Library/Core/IObserver.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/Core/SysNotify.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/native/HostFunctions.h"
#include "platform/native/HostMessages.h"
#include "platform/thread/MainThreadDispatcher.h"

namespace crisp {
namespace {

// Starts each test with no host functions installed, so calls to the host fail unless a test
// supplies its own.
class BridgeTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterBridgeTypes();
    platform::SetHostFunctions({});
  }
  void TearDown() override {
    // Cleared before the engine goes down: a host function may hold references to locals of the
    // finished test.
    platform::SetHostFunctions({});
    EngineFixture::TearDown();
  }
};

// The same protocol runs in all three bridges.
template <class Bridge>
void AnswersReachTheirOwnCallbackOnce() {
  std::vector<std::string> first, second;
  Bridge* bridge = Bridge::Instance();
  bridge->Call("login", std::string(), [&](const std::string& c) { first.push_back(c); });
  bridge->Call("pay", std::string("{\"sum\":3}"), [&](const std::string& c) { second.push_back(c); });
  // The calls took handles 0 and 1; gen holds the next one to give out.
  EXPECT_EQ(bridge->state().gen, 2);

  // The second call is answered first, which shows that routing goes by handle and not by call
  // order.
  bridge->Response(R"({"handle":1,"ok":true})");
  bridge->Response(R"({"handle":1,"ok":true})");  // repeated answer: dropped
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], R"({"handle":1,"ok":true})");

  bridge->Response(R"({"handle":"0"})");  // a text holding a number routes alike
  ASSERT_EQ(first.size(), 1u);
  bridge->Call("noCallback", std::string());
  // A call without a callback still uses up a handle but leaves nothing waiting in the table.
  EXPECT_EQ(bridge->state().gen, 3);
  EXPECT_TRUE(bridge->state().handle2cb.empty());
}

TEST_F(BridgeTest, AnswersReachTheirOwnCallbackOnce) {
  testing::LogCapture log;
  AnswersReachTheirOwnCallbackOnce<JavaBridge>();
  AnswersReachTheirOwnCallbackOnce<JSBridge>();
  AnswersReachTheirOwnCallbackOnce<OCBridge>();
}

// Covers both ways an answer can miss: no handle at all, and a handle nobody waits for. Each gives
// one entry on the iOS bridge, with the trailing space as part of the text.
TEST_F(BridgeTest, OnlyTheiOSBridgeLogsAnswersWithoutAWaitingHandle) {
  testing::LogCapture log;
  JavaBridge::Instance()->Response(R"({"other":1})");
  JSBridge::Instance()->Response(R"({"handle":99})");
  EXPECT_TRUE(log.Texts(platform::LogType::Error).empty());
  OCBridge::Instance()->Response(R"({"other":1})");
  OCBridge::Instance()->Response(R"({"handle":99})");
  EXPECT_EQ(log.Texts(platform::LogType::Error), (std::vector<std::string>{"No handle ", "No handle "}));
}

TEST_F(BridgeTest, MalformedAnswersAndFailingCallbacksGoToTheExceptionLog) {
  testing::LogCapture log;
  JavaBridge* bridge = JavaBridge::Instance();
  bridge->Response("not json {");
  EXPECT_EQ(log.Texts(platform::LogType::Exception).size(), 1u);
  bridge->Call("f", std::string(), [](const std::string&) { throw std::runtime_error("boom"); });
  bridge->Response(R"({"handle":0})");
  EXPECT_TRUE(log.ContainsPart("boom"));
  // The entry is removed even though its callback threw, so a failing callback cannot run twice.
  EXPECT_TRUE(bridge->state().handle2cb.empty());
}

TEST_F(BridgeTest, AFailedAndroidCallLogsAndKeepsItsCallback) {
  testing::LogCapture log;
  JavaBridge* bridge = JavaBridge::Instance();
  bridge->Call("f", std::string(), [](const std::string&) {});
  EXPECT_TRUE(log.Contains("call java error:no Android activity in this host"));
  EXPECT_EQ(bridge->state().handle2cb.size(), 1u);

  std::vector<std::string> seen;
  platform::HostFunctions host;
  // The arguments are views, so they are copied into strings before the call returns.
  host.androidActivityCall = [&](std::string_view method, std::string_view func, std::int64_t handle, std::string_view json) {
    seen.push_back(std::string(method) + "|" + std::string(func) + "|" + std::to_string(handle) + "|" + std::string(json));
  };
  platform::SetHostFunctions(host);
  bridge->Call("share", std::string("{\"x\":1}"));
  // The handle is 1 because the failed call before it had already taken 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"handleQuill|share|1|{\"x\":1}"}));
}

class NameRecorder : public IObserver {
 public:
  void OnNotify(NotifyMessage* message) override {
    names.push_back(message->name());
    // The text is recorded only if the message has an argument that holds a std::string; the
    // pointer form of any_cast gives null for other types instead of throwing.
    if (auto* typed = dynamic_cast<NotifyMessageGenericT1*>(message)) {
      if (const auto* text = std::any_cast<std::string>(&typed->arg1())) args.push_back(*text);
    }
  }
  std::vector<std::string> names, args;
};

TEST_F(BridgeTest, NotificationsArePublishedUnderTheHostsNameWithTheWholeText) {
  NameRecorder recorder;
  SysNotify::Instance()->AddObserver(SysNotify::NotifyIdSystem, &recorder);
  JSBridge::Instance()->Notify(R"({"handle":"OnPaid","order":7})");
  JSBridge::Instance()->Notify(R"({"order":7})");  // no name: nothing published
  // The recorder lives on the stack, so it must be removed before the test returns.
  SysNotify::Instance()->RemoveObserver(SysNotify::NotifyIdSystem, &recorder);
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"OnPaid"}));
  EXPECT_EQ(recorder.args, (std::vector<std::string>{R"({"handle":"OnPaid","order":7})"}));
}

TEST_F(BridgeTest, HostMessagesReachOnlyRegisteredReceiversOfTheNamedRootObject) {
  std::vector<std::string> answers;
  OCBridge::Instance()->Call("f", std::string(), [&](const std::string& c) { answers.push_back(c); });
  using platform::HostMessageResult;
  // Delivered directly, so the callback has run by the time the call returns, unlike the posted
  // message below.
  EXPECT_EQ(platform::DeliverHostMessage("OCBridge", "Response", R"({"handle":0})"), HostMessageResult::Delivered);
  EXPECT_EQ(answers.size(), 1u);
  // Host text names the method: only registered receivers are reachable, not any method.
  EXPECT_EQ(platform::DeliverHostMessage("OCBridge", "Call", "{}"), HostMessageResult::NoSuchReceiver);
  EXPECT_EQ(platform::DeliverHostMessage("OCBridge", "Destroy", "{}"), HostMessageResult::NoSuchReceiver);
  EXPECT_EQ(platform::DeliverHostMessage("NoSuchObject", "Response", "{}"), HostMessageResult::NoSuchObject);

  // Posted from another thread, delivered on the main thread with the next frame.
  OCBridge::Instance()->Call("g", std::string(), [&](const std::string& c) { answers.push_back(c); });
  std::thread host([] { platform::PostHostMessage("OCBridge", "Response", R"({"handle":1})"); });
  // After the join the message is certainly posted, so the unchanged count below shows that it
  // waits for the frame and is not merely late.
  host.join();
  EXPECT_EQ(answers.size(), 1u);
  StepFrame();
  EXPECT_EQ(answers.size(), 2u);
}

}  // namespace
}  // namespace crisp
