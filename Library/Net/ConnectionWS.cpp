/*
 * Drives one WebSocket from connect to teardown and turns its events into state values for a
 * single callback. Connect hooks four handlers onto a fresh socket, and OnOpen then arms the
 * inactivity check that Update runs through connectHandle_. Endings pass through Dispose, which
 * unhooks and drops the socket and resets state_, so code that needs the old state or address
 * reads it first. Receive and Send do nothing without a socket, so they belong after Connect.
 */
#include "Library/Net/ConnectionWS.h"

#include <fmt/format.h>

#include <stdexcept>

#include "Library/Core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Debug.h"

namespace crisp {

using platform::Debug;

std::string ConnectionWS::ToStateName(std::int32_t state) {
  // The table starts at state -2, hence the shift: -1 becomes index 1, "Connecting". Widening
  // first keeps the largest 32-bit states from overflowing.
  std::int64_t index = static_cast<std::int64_t>(state) + 2;
  if (index < 0 || index >= static_cast<std::int64_t>(StateNames.size())) {
    throw std::out_of_range("no state named for " + std::to_string(state));
  }
  return StateNames[static_cast<std::size_t>(index)];
}

ConnectionWS* ConnectionWS::Get(float timeout) {
  auto* object = platform::GameObject::Create("ConnectionWSV2");
  platform::Object::DontDestroyOnLoad(object);
  object->SetHideFlags(platform::HideFlags::HideInHierarchy);
  auto* connection = object->AddComponent<ConnectionWS>();
  connection->timeout_ = timeout;
  return connection;
}

void ConnectionWS::Connect(const std::string& address, int port, StateCallback callback) {
  // Runs before the new callback is stored, so StateClose for the previous connection reaches the
  // previous callback.
  Close();
  onReceive_ = nullptr;
  onStateChange_ = std::move(callback);
  socket_ = std::make_unique<platform::WebSocket>(fmt::format("{0}:{1}", address, port));
  errorId_ = socket_->OnError().Add([this](const std::string& m, const std::string& f) { OnError(m, f); });
  messageId_ = socket_->OnMessage().Add([this](const platform::WebSocketMessage& m) { OnMessage(m); });
  closeId_ = socket_->OnClose().Add([this](int code, const std::string& reason) { OnClose(code, reason); });
  openId_ = socket_->OnOpen().Add([this] { OnOpen(); });
  connectHandle_ = nullptr;
  // Set before the attempt starts, so that an error or close before opening is reported as
  // StateFail.
  state_ = StateConnecting;
  socket_->ConnectAsync();
}

void ConnectionWS::Send(std::vector<std::uint8_t> data) {
  if (socket_) socket_->SendAsync(std::move(data));
}

void ConnectionWS::Receive(ReceiveCallback callback) {
  if (socket_) onReceive_ = std::move(callback);
}

void ConnectionWS::Update() {
  if (connectHandle_ != nullptr) (this->*connectHandle_)();
}

void ConnectionWS::CheckInactivity() {
  // Only opening and binary messages renew activeTime_; text messages and sends do not. With a
  // limit of 10 and the last renewal at 50, the first Update after 60 times out.
  if (platform::Time::realtimeSinceStartup() - activeTime_ > timeout_) {
    Dispose();
    Report(StateTimeout);
  }
}

void ConnectionWS::OnOpen() {
  activeTime_ = platform::Time::realtimeSinceStartup();
  connectHandle_ = &ConnectionWS::CheckInactivity;
  // The stored state and the reported one differ: state_ becomes StateConnected while the callback
  // receives StateSuccess.
  state_ = StateConnected;
  Report(StateSuccess);
}

void ConnectionWS::OnMessage(const platform::WebSocketMessage& message) {
  if (!message.isBinary) {
    Log::Info(message.text);
    return;
  }
  activeTime_ = platform::Time::realtimeSinceStartup();
  if (onReceive_) {
    ReceiveCallback receive = onReceive_;  // the callback may replace itself
    receive(message.bytes);
  }
}

void ConnectionWS::OnClose(int statusCode, const std::string& reason) {
  Debug::Log(fmt::format("Closed: StatusCode: {0}, Reason: {1} {2}", statusCode, reason, address()));
  EndAfterSocketEvent();
}

void ConnectionWS::OnError(const std::string& message, const std::string& failure) {
  Debug::Log(fmt::format("Error: {0} {1}", message, failure));
  EndAfterSocketEvent();
}

void ConnectionWS::EndAfterSocketEvent() {
  // An error followed by a close yields one report, because Dispose has removed the handlers and
  // left StateNone.
  if (state_ == StateConnected) {
    Dispose();
    Report(StateDispose);
  } else if (state_ == StateConnecting) {
    Dispose();
    Report(StateFail);
  }
}

void ConnectionWS::Dispose() { Dispose(true); }

void ConnectionWS::Dispose(bool /*disposing*/) {
  if (socket_) {
    // Unhooking comes before CloseAsync so that this deliberate close cannot return through
    // OnClose as a lost connection.
    socket_->OnError().Remove(errorId_);
    socket_->OnMessage().Remove(messageId_);
    socket_->OnClose().Remove(closeId_);
    socket_->OnOpen().Remove(openId_);
    socket_->CloseAsync();
    socket_.reset();  // safe inside the socket's own event: the event finishes without it
  }
  state_ = StateNone;
  connectHandle_ = nullptr;
}

void ConnectionWS::Close() {
  try {
    Dispose();
    if (onStateChange_) {
      // Emptied before the call, so a second Close reports nothing and a callback set by a nested
      // Connect is not wiped.
      StateCallback callback = std::move(onStateChange_);
      onStateChange_ = nullptr;
      callback(StateClose);
    }
  } catch (const std::exception& failure) {
    Log::Info("Socket Exception:" + Debug::ExceptionText(failure));
  }
}

void ConnectionWS::Break() {
  try {
    Dispose();
  } catch (const std::exception& failure) {
    Log::Info("Socket Exception:" + Debug::ExceptionText(failure));
  }
}

void ConnectionWS::Timeout() {
  Dispose();
  if (onStateChange_) Report(StateTimeout);
}

void ConnectionWS::Report(std::int32_t state) {
  if (!onStateChange_) return;
  StateCallback callback = onStateChange_;  // the callback may Connect again and replace itself
  callback(state);
}

void ConnectionWS::OnDestroy() { Dispose(false); }

}  // namespace crisp
