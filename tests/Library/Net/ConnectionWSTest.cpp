/*
 * Runs a WebSocket connection against local servers and checks the states it reports, the bytes it
 * delivers and what it logs. Connect starts the attempt, and its outcome and incoming data reach
 * the callbacks as frames are stepped. Closing, timing out or connecting again can report within
 * the call itself. Real network traffic takes real time while the engine clock is moved by hand,
 * so the tests step frames without advancing it until a condition holds. Reported states and the
 * current state() are separate things: a successful connect reports Success but leaves the state
 * at Connected.
 */
#include "Library/Net/ConnectionWS.h"

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/NginxServer.h"
#include "common/WebSocketTestServer.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace crisp {
namespace {

using Bytes = std::vector<std::uint8_t>;
using crisp::testing::LogCapture;
using crisp::testing::WebSocketTestServer;

// Collects what the connection reports, so a test can compare the exact sequence and notice an
// extra report.
class ConnectionWSTest : public crisp::testing::EngineFixture {
 protected:
  // Steps frames without moving the manual clock until `done` (bounded in real time).
  bool StepUntil(const std::function<bool()>& done) { return EngineFixture::StepUntil(done, 0.0); }

  // Connect returns while the state is still Connecting, so Receive is set before a frame is
  // stepped. Both callbacks write into the fixture.
  ConnectionWS* ConnectTo(const std::string& address, int port, float timeout = 10) {
    ConnectionWS* connection = ConnectionWS::Get(timeout);
    connection->Connect(address, port, [this](std::int32_t state) { reports.push_back(state); });
    connection->Receive([this](const Bytes& data) { received.push_back(data); });
    return connection;
  }

  std::vector<std::int32_t> reports;
  std::vector<Bytes> received;
};

// The states run without gaps from -2 to 6, so -3 and 7 are the nearest values outside the table
// and must throw.
TEST(ConnectionWSNames, TableOfStates) {
  const std::vector<std::pair<std::int32_t, std::string>> table = {
      {ConnectionWS::StateNone, "None"},       {ConnectionWS::StateConnecting, "Connecting"},
      {ConnectionWS::StateSuccess, "Success"}, {ConnectionWS::StateFail, "Fail"},
      {ConnectionWS::StateConnected, "Connected"}, {ConnectionWS::StateTimeout, "Timeout"},
      {ConnectionWS::StateDispose, "Dispose"}, {ConnectionWS::StateClose, "Close"},
      {ConnectionWS::StateBreak, "Break"}};
  for (const auto& [state, name] : table) EXPECT_EQ(ConnectionWS::ToStateName(state), name);
  EXPECT_EQ(ConnectionWS::StateNone, -2);
  EXPECT_EQ(ConnectionWS::StateBreak, 6);
  EXPECT_THROW(ConnectionWS::ToStateName(7), std::out_of_range);
  EXPECT_THROW(ConnectionWS::ToStateName(-3), std::out_of_range);
}

// Two calls give two separate objects, so connections do not share state. Each sits in the
// persistent scene, outside the scenes that get loaded and unloaded.
TEST_F(ConnectionWSTest, GetMakesAHiddenPersistentObjectEachCall) {
  ConnectionWS* first = ConnectionWS::Get(7.5f);
  ConnectionWS* second = ConnectionWS::Get(3);
  EXPECT_NE(first->gameObject(), second->gameObject());
  EXPECT_EQ(first->gameObject()->name(), "ConnectionWSV2");
  EXPECT_EQ(first->gameObject()->hideFlags(), platform::HideFlags::HideInHierarchy);
  EXPECT_EQ(first->gameObject()->scene(), platform::SceneManager::persistentScene());
  EXPECT_EQ(first->timeout(), 7.5f);
  EXPECT_EQ(first->state(), ConnectionWS::StateNone);
}

// Follows one connection from start to end. Binary data comes back to the receive callback, while
// text goes to the log and leaves `received` alone. A close by the server is reported as Dispose,
// with its code and reason logged, and the state returns to None.
TEST_F(ConnectionWSTest, OpensEchoesIgnoresTextAndReportsTheServersClose) {
  WebSocketTestServer server;
  LogCapture log;
  ConnectionWS* connection = ConnectTo(server.Address(), server.Port());
  EXPECT_EQ(connection->state(), ConnectionWS::StateConnecting);
  EXPECT_EQ(connection->address(), server.Url());
  ASSERT_TRUE(StepUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<std::int32_t>{ConnectionWS::StateSuccess});
  EXPECT_EQ(connection->state(), ConnectionWS::StateConnected);

  connection->Send({1, 2, 3});
  ASSERT_TRUE(StepUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], (Bytes{1, 2, 3}));

  server.SendText("just words");
  ASSERT_TRUE(StepUntil([&] { return log.Contains("just words "); }));
  EXPECT_EQ(received.size(), 1u);

  server.Close(4001, "done");
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports[1], ConnectionWS::StateDispose);
  EXPECT_TRUE(log.Contains("Closed: StatusCode: 4001, Reason: done " + server.Url()));
  EXPECT_EQ(connection->state(), ConnectionWS::StateNone);
  connection->Send({9});  // no client any more
  // Gives a message sent by mistake time to arrive before the server's count is checked; the one
  // it has is the earlier echo.
  StepFrames(3, 0.0);
  EXPECT_EQ(server.Received().size(), 1u);
}

TEST_F(ConnectionWSTest, FailedConnectReportsFail) {
  LogCapture log;
  ConnectTo("ws://127.0.0.1", crisp::testing::FreeLoopbackPort());
  ASSERT_TRUE(StepUntil([&] { return !reports.empty(); }));
  // The extra frames would bring out a second report after Fail. The clock stands still, so a
  // timeout cannot be the cause of one.
  StepFrames(2, 0.0);
  EXPECT_EQ(reports, std::vector<std::int32_t>{ConnectionWS::StateFail});
  EXPECT_TRUE(log.Contains("Error: WebSocket connect failed Connection refused"));
}

// Losing the server gives the same Dispose as its orderly close, and gives it once, even with more
// frames stepped.
TEST_F(ConnectionWSTest, VanishingServerReportsDispose) {
  WebSocketTestServer server;
  ConnectTo(server.Address(), server.Port());
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  server.Vanish();
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 2; }));
  StepFrames(2, 0.0);
  EXPECT_EQ(reports, (std::vector<std::int32_t>{ConnectionWS::StateSuccess, ConnectionWS::StateDispose}));
}

TEST_F(ConnectionWSTest, SecondConnectClosesTheFirstWithItsOwnCallback) {
  WebSocketTestServer server;
  std::vector<std::int32_t> first;
  ConnectionWS* connection = ConnectionWS::Get(10);
  connection->Connect(server.Address(), server.Port(), [&](std::int32_t s) { first.push_back(s); });
  ASSERT_TRUE(StepUntil([&] { return first.size() == 1; }));
  connection->Connect(server.Address(), server.Port(), [this](std::int32_t s) { reports.push_back(s); });
  // No frame has been stepped since the second Connect, so the old callback got its Close inside
  // that call. The new callback does not see the old connection's end.
  EXPECT_EQ(first, (std::vector<std::int32_t>{ConnectionWS::StateSuccess, ConnectionWS::StateClose}));
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  EXPECT_EQ(reports[0], ConnectionWS::StateSuccess);
  // Two sessions accepted and one open means the first was really closed on the server's side too.
  // Its late ending must not add a third report to `first`.
  ASSERT_TRUE(StepUntil([&] { return server.SessionsOpen() == 1 && server.SessionsAccepted() == 2; }));
  EXPECT_EQ(first.size(), 2u);
}

// The timeout is 10 seconds. Four steps of 5 seconds pass it twice over, yet the connection holds
// because a binary message arrives after each step and restarts the wait.
TEST_F(ConnectionWSTest, BinaryMessagesHoldTheConnectionTextDoesNot) {
  WebSocketTestServer server;
  LogCapture log;
  ConnectionWS* connection = ConnectTo(server.Address(), server.Port(), 10);
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  for (int i = 1; i <= 4; ++i) {  // 20 seconds with a binary message every 5
    StepFrame(5.0);
    server.SendBinary({static_cast<std::uint8_t>(i)});
    ASSERT_TRUE(StepUntil([&] { return received.size() == static_cast<std::size_t>(i); })) << i;
  }
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(connection->state(), ConnectionWS::StateConnected);
  for (int i = 1; i <= 12 && reports.size() == 1; ++i) {  // a text message every second
    server.SendText("tick");
    // Waits until the text has been logged before the clock moves on, so it has surely arrived and
    // still does not restart the wait. Twelve steps of one second are enough to pass the 10
    // seconds, and the loop ends as soon as the timeout is reported.
    ASSERT_TRUE(StepUntil([&] { return log.Texts().size() >= static_cast<std::size_t>(i); }));
    StepFrame(1.0);
  }
  EXPECT_EQ(reports, (std::vector<std::int32_t>{ConnectionWS::StateSuccess, ConnectionWS::StateTimeout}));
  EXPECT_EQ(connection->state(), ConnectionWS::StateNone);
  ASSERT_TRUE(StepUntil([&] { return server.SessionsOpen() == 0; }));
}

// Break drops the connection without a report, and the server's later close is not reported
// either. Unlike Close it keeps the callback, which the direct call to Timeout shows by still
// reaching it.
TEST_F(ConnectionWSTest, BreakIsSilentAndUnsubscribes) {
  WebSocketTestServer server;
  ConnectionWS* connection = ConnectTo(server.Address(), server.Port());
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  connection->Break();
  server.Close(1000, "late");
  ASSERT_TRUE(StepUntil([&] { return server.SessionsOpen() == 0; }));
  StepFrames(3, 0.0);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(connection->state(), ConnectionWS::StateNone);
  connection->Timeout();  // the callback stayed set through Break
  EXPECT_EQ(reports.back(), ConnectionWS::StateTimeout);
}

// Close reports and then clears the callback, so the second Close and the Timeout have nobody to
// tell. On a connection that was never opened, Close and Send do nothing.
TEST_F(ConnectionWSTest, CloseReportsOnceAndOnlyWithACallback) {
  ConnectionWS* idle = ConnectionWS::Get(10);
  idle->Close();  // never connected: nothing to report, nothing fails
  idle->Send({1});
  EXPECT_EQ(idle->state(), ConnectionWS::StateNone);

  WebSocketTestServer server;
  ConnectionWS* connection = ConnectTo(server.Address(), server.Port());
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  connection->Close();
  connection->Close();
  connection->Timeout();  // the callback was cleared by Close
  ASSERT_TRUE(StepUntil([&] { return server.SessionsOpen() == 0; }));
  EXPECT_EQ(reports, (std::vector<std::int32_t>{ConnectionWS::StateSuccess, ConnectionWS::StateClose}));
}

// Close is called before a frame is stepped, so the callback first runs inside it. The exception
// must end up in the log and not reach the caller of Close.
TEST_F(ConnectionWSTest, FailingCallbackInsideCloseIsLogged) {
  LogCapture log;
  ConnectionWS* connection = ConnectionWS::Get(10);
  connection->Connect("ws://127.0.0.1", crisp::testing::FreeLoopbackPort(),
                      [](std::int32_t) { throw std::runtime_error("listener broke"); });
  connection->Close();
  EXPECT_TRUE(log.ContainsPart("Socket Exception:"));
  EXPECT_TRUE(log.ContainsPart("listener broke"));
}

TEST_F(ConnectionWSTest, DestroyingTheObjectDisposesSilently) {
  WebSocketTestServer server;
  ConnectionWS* connection = ConnectTo(server.Address(), server.Port());
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  platform::Object::Destroy(connection->gameObject());
  // The destruction is carried out with this frame, so `connection` must not be used from here on.
  // The server still sees its session end, but the callback gets no report.
  StepFrame(0.0);
  ASSERT_TRUE(StepUntil([&] { return server.SessionsOpen() == 0; }));
  StepFrames(3, 0.0);
  EXPECT_EQ(reports.size(), 1u);
}

// Repeats the exchange with an independent implementation of the protocol. The bytes 0 and 255
// show that a payload is neither cut at a zero nor treated as text. Sent as binary, "text" makes
// the peer answer with a text message and "close" makes it close with code 4000.
TEST_F(ConnectionWSTest, WorksWithPythonWebsockets) {
  crisp::testing::PythonWebSocketPeer peer;
  LogCapture log;
  ConnectionWS* connection = ConnectTo(peer.Address(), peer.Port());
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  EXPECT_EQ(reports[0], ConnectionWS::StateSuccess);
  connection->Send({0, 255, 7});
  ASSERT_TRUE(StepUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], (Bytes{0, 255, 7}));
  connection->Send({'t', 'e', 'x', 't'});
  ASSERT_TRUE(StepUntil([&] { return log.Contains("hello "); }));
  EXPECT_EQ(received.size(), 1u);
  connection->Send({'c', 'l', 'o', 's', 'e'});
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports[1], ConnectionWS::StateDispose);
  EXPECT_TRUE(log.Contains("Closed: StatusCode: 4000, Reason: bye ws://127.0.0.1:" + std::to_string(peer.Port())));
}

// The peer goes away by itself on this message, and the result must match that of the in-process
// server: Success, then Dispose.
TEST_F(ConnectionWSTest, PythonPeerVanishingReportsDispose) {
  crisp::testing::PythonWebSocketPeer peer;
  ConnectionWS* connection = ConnectTo(peer.Address(), peer.Port());
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 1; }));
  connection->Send({'v', 'a', 'n', 'i', 's', 'h'});
  ASSERT_TRUE(StepUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports[1], ConnectionWS::StateDispose);
}

}  // namespace
}  // namespace crisp
