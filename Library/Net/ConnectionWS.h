// The game-server connection: one WebSocket client in a small state machine with a receive-
// inactivity time-out and a single state-change callback.
//
// Lives on its own hidden scene object "ConnectionWSV2" that survives scene loads (Get makes a
// new one each call). Binary messages go whole to the receive callback; text messages are logged
// and dropped. Outcomes are reported only as state values to the callback, never as failures.
// Thread: main thread only; socket events arrive at the start of a frame, the inactivity check
// runs in Update on real time since start-up. Callbacks may call any member (also Connect, Close
// or destroying the object). The callbacks stay set across Break, Timeout and Dispose.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/websocket/WebSocket.h"

namespace crisp {

class ConnectionWS : public platform::MonoBehaviour {
 public:
  static constexpr std::int32_t StateNone = -2;
  static constexpr std::int32_t StateConnecting = -1;
  static constexpr std::int32_t StateSuccess = 0;
  static constexpr std::int32_t StateFail = 1;
  static constexpr std::int32_t StateConnected = 2;
  static constexpr std::int32_t StateTimeout = 3;
  static constexpr std::int32_t StateDispose = 4;
  static constexpr std::int32_t StateClose = 5;
  static constexpr std::int32_t StateBreak = 6;
  static constexpr std::array<const char*, 9> StateNames = {"None",    "Connecting", "Success", "Fail", "Connected",
                                                            "Timeout", "Dispose",    "Close",   "Break"};

  using StateCallback = std::function<void(std::int32_t state)>;
  using ReceiveCallback = std::function<void(const std::vector<std::uint8_t>& data)>;

  // Throws std::out_of_range for a value outside the table.
  static std::string ToStateName(std::int32_t state);

  // A new hidden, persistent scene object "ConnectionWSV2" with the component; `timeout` is the
  // receive-inactivity limit in seconds. The object owns the component.
  static ConnectionWS* Get(float timeout);

  // Connects to the URL "{0}:{1}" of `address` (scheme and host, e.g. "ws://host") and `port`.
  void Connect(const std::string& address, int port, StateCallback callback);
  void Send(std::vector<std::uint8_t> data);
  void Receive(ReceiveCallback callback);
  void Close();
  void Break();
  void Timeout();
  void Dispose();

  std::int32_t state() const { return state_; }
  float timeout() const { return timeout_; }
  float activeTime() const { return activeTime_; }
  // The client's address, empty without a client.
  std::string address() const { return socket_ ? socket_->Address() : std::string(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Dispose(bool disposing);
  void Report(std::int32_t state);
  void CheckInactivity();
  void OnOpen();
  void OnMessage(const platform::WebSocketMessage& message);
  void OnClose(int statusCode, const std::string& reason);
  void OnError(const std::string& message, const std::string& failure);
  void EndAfterSocketEvent();

  std::unique_ptr<platform::WebSocket> socket_;
  float activeTime_ = 0;
  float timeout_ = 0;
  StateCallback onStateChange_;
  ReceiveCallback onReceive_;
  void (ConnectionWS::*connectHandle_)() = nullptr;
  std::int32_t state_ = StateNone;
  platform::WebSocketHandlerId openId_ = 0, messageId_ = 0, closeId_ = 0, errorId_ = 0;
};

}  // namespace crisp
