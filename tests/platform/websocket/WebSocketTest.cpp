/*
 * Drives a WebSocket client against test servers and checks which open, message, error and close
 * events it raises and in what order. Event handlers run while the test thread drains the
 * main-thread dispatcher, so each test starts an asynchronous call, pumps until a condition holds,
 * and then checks. A Recorder turns events into text lines, which lets one vector comparison cover
 * kind, content and order together. It has to be attached before ConnectAsync, or the first events
 * could be missed.
 */
#include "platform/websocket/WebSocket.h"

#include "common/NginxServer.h"
#include "common/SelfSignedCertificate.h"
#include "common/WebSocketTestServer.h"
#include "platform/thread/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace crisp::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drains the main-thread dispatcher the way frames do, until `done` or a generous bound.
bool PumpUntil(const std::function<bool()>& done) {
  // The steady clock keeps the ten-second bound independent of changes to the system time. Since
  // done() is tested before the deadline, a condition that already holds succeeds without
  // draining.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MainThreadDispatcher::Shared().Drain();
    std::this_thread::yield();
  }
  return true;
}

// Records every event of one client as a line of text.
struct Recorder {
  // The handlers capture this, so a Recorder has to stay where it was built: a copy would stay
  // empty while events still went to the original.
  explicit Recorder(WebSocket& socket) {
    socket.OnOpen().Add([this] { events.push_back("open"); });
    socket.OnMessage().Add([this](const WebSocketMessage& m) {
      // A message is tagged by its frame kind, so an echo of the bytes "ping" reads "binary ping"
      // while a text frame "hi" reads "text hi".
      events.push_back(m.isBinary ? "binary " + std::string(m.bytes.begin(), m.bytes.end()) : "text " + m.text);
    });
    socket.OnError().Add([this](const std::string& message, const std::string& failure) {
      events.push_back("error " + message + " / " + failure);
    });
    socket.OnClose().Add([this](int code, const std::string& reason) {
      events.push_back("close " + std::to_string(code) + " " + reason);
    });
  }
  // True for count events or more, because a single drain may deliver several. The exact number is
  // settled by the later comparisons.
  bool Has(std::size_t count) const { return events.size() >= count; }
  std::vector<std::string> events;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(WebSocket, OpensEchoesReceivesTextAndSeesTheServersClose) {
  crisp::testing::WebSocketTestServer server;
  WebSocket socket(server.Url());
  EXPECT_EQ(socket.Address(), server.Url());
  Recorder recorder(socket);
  socket.ConnectAsync();
  socket.SendAsync(Text("early"));  // queued until the connection is open
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(1); }));
  EXPECT_EQ(socket.State(), WebSocketState::Open);
  socket.SendAsync(Text("ping"));
  // Three events are the open, the echo of "early" and the echo of "ping". Waiting for both echoes
  // before SendText fixes the place of "hi" in the recorded order.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(3); }));
  server.SendText("hi");
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(4); }));
  server.Close(4001, "done");
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(5); }));
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"open", "binary early", "binary ping", "text hi", "close 4001 done"}));
  EXPECT_EQ(socket.State(), WebSocketState::Closed);
  EXPECT_EQ(server.Received(), (std::vector<Bytes>{Text("early"), Text("ping")}));
}

// Whatever goes wrong, the client reports one error and then a close with code 1006, the code the
// protocol reserves for a connection that ended without a close frame.
TEST(WebSocket, FailuresArriveAsErrorThenAbnormalClose) {
  crisp::testing::WebSocketTestServer server;
  struct Case {
    std::string name;
    // The address is a function so that it is computed when its case runs, not when the table is
    // built.
    std::function<std::string()> url;
    std::function<void()> afterOpen;  // empty: the connect itself fails
    std::string error;
  };
  // Nothing listens on this port, which is what makes the connect fail with a refusal.
  std::uint16_t deadPort = crisp::testing::FreeLoopbackPort();
  std::vector<Case> cases = {
      {"refused", [&] { return "ws://127.0.0.1:" + std::to_string(deadPort); }, nullptr,
       "error WebSocket connect failed / Connection refused"},
      {"unusable address", [] { return std::string("http//nowhere"); }, nullptr,
       "error WebSocket address is not usable: http//nowhere / "},
      {"server vanishes", [&] { return server.Url(); }, [&] { server.Vanish(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebSocket socket(c.url());
    Recorder recorder(socket);
    socket.ConnectAsync();
    // A std::function made from nullptr tests false, so the first two cases skip the open and
    // expect just error and close.
    if (c.afterOpen) {
      ASSERT_TRUE(PumpUntil([&] { return recorder.Has(1); }));
      c.afterOpen();
      ASSERT_TRUE(PumpUntil([&] { return recorder.Has(3); }));
      EXPECT_EQ(recorder.events[0], "open");
      // rfind with position 0 is a starts-with test. The text after the slash is left open here,
      // whereas the connect failures are compared whole.
      EXPECT_EQ(recorder.events[1].rfind("error WebSocket read failed / ", 0), 0u) << recorder.events[1];
      // The trailing space is the separator before an empty close reason.
      EXPECT_EQ(recorder.events[2], "close 1006 ");
    } else {
      ASSERT_TRUE(PumpUntil([&] { return recorder.Has(2); }));
      EXPECT_EQ(recorder.events, (std::vector<std::string>{c.error, "close 1006 "}));
    }
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
  }
}

TEST(WebSocket, ClientCloseEndsTheSessionOnTheServer) {
  crisp::testing::WebSocketTestServer server;
  WebSocket socket(server.Url());
  Recorder recorder(socket);
  socket.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(1); }));
  // The client may see its open event before the server has counted the session, so the count is
  // awaited too. Otherwise the later wait for zero could succeed too early.
  ASSERT_TRUE(PumpUntil([&] { return server.SessionsOpen() == 1; }));
  socket.CloseAsync();
  socket.SendAsync(Text("late"));  // ignored once closing
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(2); }));
  EXPECT_EQ(recorder.events[1], "close 1000 ");
  ASSERT_TRUE(PumpUntil([&] { return server.SessionsOpen() == 0; }));
  // Checked after the session has ended, when "late" can no longer be on its way.
  EXPECT_TRUE(server.Received().empty());
}

TEST(WebSocket, HandlersRemovedDuringAnEventAreNotCalledAgain) {
  crisp::testing::WebSocketTestServer server;
  WebSocket socket(server.Url());
  int messages = 0;
  WebSocketHandlerId id = 0;
  // The handler captures id by reference because Add returns it only after the lambda exists. By
  // the time a message arrives, id holds the real value.
  id = socket.OnMessage().Add([&](const WebSocketMessage&) {
    ++messages;
    socket.OnMessage().Remove(id);
  });
  bool open = false;
  socket.OnOpen().Add([&] { open = true; });
  socket.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return open; }));
  socket.SendAsync(Text("a"));
  socket.SendAsync(Text("b"));
  // Both messages must reach the server before the close, so that a second echo is there to tempt
  // the removed handler.
  ASSERT_TRUE(PumpUntil([&] { return server.Received().size() == 2; }));
  socket.CloseAsync();
  bool closed = false;
  socket.OnClose().Add([&](int, const std::string&) { closed = true; });
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(socket.OnMessage().Empty());
}

TEST(WebSocket, AHandlerMayDestroyTheClient) {
  crisp::testing::WebSocketTestServer server;
  auto socket = std::make_unique<WebSocket>(server.Url());
  int calls = 0;
  socket->OnOpen().Add([&] {
    ++calls;
    // This destroys the client, and with it the handler list, while one of its handlers is still
    // running; the event code must not touch the client afterwards.
    socket.reset();
  });
  socket->ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return socket == nullptr; }));
  // Requiring one accepted session as well as none open tells a finished session from one that has
  // not begun.
  ASSERT_TRUE(PumpUntil([&] { return server.SessionsAccepted() == 1 && server.SessionsOpen() == 0; }));
  EXPECT_EQ(calls, 1);
}

TEST(WebSocket, SecureConnectionVerifiesTheServerCertificate) {
  crisp::testing::SelfSignedCertificate certificate;
  crisp::testing::WebSocketTestServer server(certificate.certificate, certificate.key);
  ASSERT_EQ(server.Url().rfind("wss://", 0), 0u);
  {
    // Passing the server's own certificate as an option lets this client accept it; the scope ends
    // the client before the second one connects.
    WebSocket trusted(server.Url(), WebSocketOptions{certificate.certificate});
    Recorder recorder(trusted);
    trusted.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has(1); }));
    trusted.SendAsync(Text("secret"));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has(2); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "binary secret"}));
  }
  WebSocket untrusted(server.Url());  // the system's authorities do not know this certificate
  Recorder recorder(untrusted);
  untrusted.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(2); }));
  EXPECT_EQ(recorder.events[0].rfind("error WebSocket TLS handshake failed / ", 0), 0u) << recorder.events[0];
  // Pins the failure to certificate verification, not just any broken handshake.
  EXPECT_NE(recorder.events[0].find("certificate verify failed"), std::string::npos) << recorder.events[0];
  EXPECT_EQ(recorder.events[1], "close 1006 ");
  // Still just the first client's message: the refused client delivered nothing.
  EXPECT_EQ(server.Received(), std::vector<Bytes>{Text("secret")});
}

TEST(WebSocket, TalksToPythonWebsockets) {
  crisp::testing::PythonWebSocketPeer peer;
  WebSocket socket(peer.Address() + ":" + std::to_string(peer.Port()));
  Recorder recorder(socket);
  socket.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(1); }));
  socket.SendAsync(Bytes{0, 1, 2, 255});
  socket.SendAsync(Text("text"));
  socket.SendAsync(Text("close"));
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has(4); }));
  EXPECT_EQ(recorder.events[0], "open");
  // The explicit length 4 is needed because the data begins with a zero byte, which would
  // otherwise end the string at once.
  EXPECT_EQ(recorder.events[1], "binary " + std::string("\0\1\2\xff", 4));
  EXPECT_EQ(recorder.events[2], "text hello");
  EXPECT_EQ(recorder.events[3], "close 4000 bye");
}

}  // namespace
}  // namespace crisp::platform
