// A WebSocket client (ws and wss) on Boost.Beast, running on the network thread.
//
// Thread: construct, call and destroy on the main thread. Events are delivered on the main thread
// when the main-thread dispatcher is drained (once per frame by the engine), in the order they
// happened: open, then messages, then at most one error and one close. A failed connect or a lost
// connection arrives as an error event followed by a close event with status 1006; a close frame
// from the server as a close event with its status and reason.
// Operations never block and never throw for network reasons; an unusable URL is reported as an
// error event. Destroying the client closes the connection in the background and drops every
// event not yet delivered. Handlers may call any member, remove themselves, and even destroy the
// client (the event being delivered then finishes safely).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/websocket/WebSocketEvent.h"

namespace crisp::platform {

struct WebSocketMessage {
  bool isBinary = true;
  std::string text;                // the payload of a text message, empty for binary ones
  std::vector<std::uint8_t> bytes;  // the raw payload
};

struct WebSocketOptions {
  // Extra PEM file of trusted certificate authorities for wss, in addition to the system's.
  std::string caFile;
};

enum class WebSocketState { New, Connecting, Open, Closing, Closed };

class WebSocket {
 public:
  static constexpr int AbnormalClosure = 1006;

  explicit WebSocket(std::string url, WebSocketOptions options = {});
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // The URL the client was made for.
  const std::string& Address() const { return url_; }
  WebSocketState State() const { return state_; }

  using OpenEvent = WebSocketEvent<>;
  using MessageEvent = WebSocketEvent<const WebSocketMessage&>;
  using CloseEvent = WebSocketEvent<int /*status code*/, const std::string& /*reason*/>;
  using ErrorEvent = WebSocketEvent<const std::string& /*message*/, const std::string& /*failure message*/>;
  OpenEvent& OnOpen();
  MessageEvent& OnMessage();
  CloseEvent& OnClose();
  ErrorEvent& OnError();

  // Starts connecting; only the first call has an effect.
  void ConnectAsync();
  // Queues one binary message; ignored unless connecting or open (sent once open).
  void SendAsync(std::vector<std::uint8_t> bytes);
  // Starts the closing handshake (or abandons a connect in progress).
  void CloseAsync();

 private:
  struct EventRecord;  // one event on its way to the main thread
  class Session;  // the network-thread side of the connection
  template <typename Stream>
  class SessionOf;
  struct Front;  // what the session's events reach on the main thread

  static void Deliver(const std::shared_ptr<Front>& front, EventRecord& record);

  std::string url_;
  WebSocketOptions options_;
  WebSocketState state_ = WebSocketState::New;
  std::shared_ptr<Front> front_;
  std::shared_ptr<Session> session_;
};

}  // namespace crisp::platform
