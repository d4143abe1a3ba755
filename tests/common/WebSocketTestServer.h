// WebSocket servers on a free loopback port for client tests.
//
// WebSocketTestServer is a small Beast server on its own thread: it echoes binary messages, records
// what it received, and on command sends text or binary to every open session, closes them with a
// status and reason, or vanishes (drops the TCP connections without a close frame).
// PythonWebSocketPeer runs Python's `websockets` package (/usr/bin/python3) as a peer we did not
// write: it echoes binary messages, answers b"text" with a text message, b"close" with a close
// 4000 "bye", and b"vanish" by dropping the connection.
// Thread: all members may be called from any thread; the destructors stop the servers.
// The server runs on its own thread and owns its sessions there.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace crisp::testing {

class WebSocketTestServer {
 public:
  // Plain ws; with a certificate and key file, wss.
  WebSocketTestServer(const std::string& certificateFile = "", const std::string& keyFile = "");
  ~WebSocketTestServer();
  WebSocketTestServer(const WebSocketTestServer&) = delete;
  WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;

  std::uint16_t Port() const;
  // Scheme and host, without the port.
  std::string Address() const { return secure_ ? "wss://127.0.0.1" : "ws://127.0.0.1"; }
  std::string Url() const { return Address() + ":" + std::to_string(Port()); }

  void SendText(const std::string& text);
  void SendBinary(const std::vector<std::uint8_t>& bytes);
  void Close(std::uint16_t code, const std::string& reason);
  void Vanish();

  int SessionsAccepted() const;
  int SessionsOpen() const;
  std::vector<std::vector<std::uint8_t>> Received() const;

  struct State;  // internal

 private:
  std::shared_ptr<State> state_;
  bool secure_ = false;
};

class PythonWebSocketPeer {
 public:
  PythonWebSocketPeer();
  ~PythonWebSocketPeer();
  PythonWebSocketPeer(const PythonWebSocketPeer&) = delete;
  PythonWebSocketPeer& operator=(const PythonWebSocketPeer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "ws://127.0.0.1"; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace crisp::testing
