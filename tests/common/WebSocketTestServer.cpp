/*
 * Runs an asynchronous Beast WebSocket server on one network thread and starts a Python process as
 * a second kind of peer. Public calls never touch a session directly: they post an action to the
 * network thread, which applies it to the sessions still alive. A session passes from accept
 * through the optional TLS and WebSocket handshakes into a read loop, and its pending handlers
 * keep it alive. Counters and received messages are shared with the callers under the state's
 * mutex.
 */
#include "common/WebSocketTestServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "common/NginxServer.h"

extern char** environ;

namespace crisp::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Common face of plain and TLS sessions, so that one list can hold both. Its methods run on the
// network thread, so sessions need no lock for their own fields.
class Session {
 public:
  virtual ~Session() = default;
  virtual void Start() = 0;
  virtual void Send(std::vector<std::uint8_t> bytes, bool binary) = 0;
  virtual void Close(std::uint16_t code, std::string reason) = 0;
  virtual void Vanish() = 0;
};

}  // namespace

// The mutex guards accepted, open and received, which callers read from other threads. The port is
// written before the network thread starts and then only read.
struct WebSocketTestServer::State {
  asio::io_context context;
  tcp::acceptor acceptor{context};
  std::unique_ptr<asio::ssl::context> tls;  // set for wss
  std::uint16_t port = 0;
  mutable std::mutex mutex;
  std::list<std::weak_ptr<Session>> sessions;  // network thread only
  int accepted = 0;
  int open = 0;
  std::vector<std::vector<std::uint8_t>> received;
  std::thread thread;

  void Accept();

  // Returns before the action has run. Actions are queued in call order, and sessions that have
  // already ended are skipped because their weak pointer no longer locks.
  template <typename Action>
  void ForEachSession(Action action) {
    asio::post(context, [this, action] {
      for (auto& weak : sessions) {
        if (auto session = weak.lock()) action(*session);
      }
    });
  }
};

namespace {

template <typename Stream>
class SessionOf final : public Session, public std::enable_shared_from_this<SessionOf<Stream>> {
  static constexpr bool Secure = !std::is_same_v<Stream, websocket::stream<beast::tcp_stream>>;

 public:
  template <typename... StreamArgs>
  SessionOf(WebSocketTestServer::State& server, StreamArgs&&... args)
      : ws_(std::forward<StreamArgs>(args)...), server_(server) {}

  void Start() override {
    if constexpr (Secure) {
      ws_.next_layer().async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code error) {
        if (!error) self->AcceptWebSocket();
      });
    } else {
      AcceptWebSocket();
    }
  }

  // A size of one after the push means that no write is under way, so this call must start one.
  // With a larger queue the running write chain picks the message up, since a stream allows only
  // one write at a time.
  void Send(std::vector<std::uint8_t> bytes, bool binary) override {
    outbox_.emplace_back(std::move(bytes), binary);
    if (open_ && outbox_.size() == 1) WriteNext();
  }

  // Before the WebSocket handshake is done there is nothing to close properly, so the request is
  // kept and carried out after the accept; a later request replaces it.
  void Close(std::uint16_t code, std::string reason) override {
    if (!open_) {
      pendingClose_.emplace(code, std::move(reason));
      return;
    }
    websocket::close_reason why;
    why.code = code;
    why.reason = reason;
    ws_.async_close(why, [self = this->shared_from_this()](beast::error_code) {});
  }

  void Vanish() override {
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    // Linger with a zero timeout makes the close drop the connection with a TCP reset instead of
    // an orderly shutdown.
    socket.set_option(asio::socket_base::linger(true, 0), ignored);
    socket.close(ignored);
  }

 private:
  void AcceptWebSocket() {
    ws_.async_accept([self = this->shared_from_this()](beast::error_code error) {
      if (error) return;
      self->open_ = true;
      {
        std::lock_guard lock(self->server_.mutex);
        ++self->server_.open;
      }
      // Reading starts first, then messages queued during the handshake, then a close that was
      // asked for meanwhile.
      self->Read();
      // Commands given while the handshake was still in progress.
      if (!self->outbox_.empty()) self->WriteNext();
      if (self->pendingClose_) self->Close(self->pendingClose_->first, self->pendingClose_->second);
    });
  }

  // Each completed read starts the next one. On an error nothing is started again, so the session
  // is freed once its other handlers are done.
  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
      if (error) {
        if (self->open_) {
          self->open_ = false;
          std::lock_guard lock(self->server_.mutex);
          --self->server_.open;
        }
        return;
      }
      auto data = self->buffer_.cdata();
      const auto* first = static_cast<const std::uint8_t*>(data.data());
      // The bytes are copied out before consume, which gives the buffer's space back for the next
      // message.
      std::vector<std::uint8_t> bytes(first, first + data.size());
      bool binary = self->ws_.got_binary();
      self->buffer_.consume(data.size());
      // Text messages are dropped here: they are neither recorded nor echoed.
      if (binary) {
        {
          std::lock_guard lock(self->server_.mutex);
          self->server_.received.push_back(bytes);
        }
        self->Send(std::move(bytes), true);
      }
      self->Read();
    });
  }

  // The front message stays in the queue until its write completes, because the buffer only refers
  // to its bytes. Appending to a deque leaves references to its elements valid.
  void WriteNext() {
    ws_.binary(outbox_.front().second);
    ws_.async_write(asio::buffer(outbox_.front().first), [self = this->shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->WriteNext();
    });
  }

  Stream ws_;
  WebSocketTestServer::State& server_;
  beast::flat_buffer buffer_;
  std::deque<std::pair<std::vector<std::uint8_t>, bool>> outbox_;
  std::optional<std::pair<std::uint16_t, std::string>> pendingClose_;
  bool open_ = false;
};

using PlainSession = SessionOf<websocket::stream<beast::tcp_stream>>;
using TlsSession = SessionOf<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

}  // namespace

// Starts one accept, whose handler starts the next. An error ends the chain, and no further
// connections are taken.
void WebSocketTestServer::State::Accept() {
  acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error) return;
    std::shared_ptr<Session> session;
    if (tls) {
      session = std::make_shared<TlsSession>(*this, std::move(socket), *tls);
    } else {
      session = std::make_shared<PlainSession>(*this, std::move(socket));
    }
    sessions.push_back(session);
    {
      std::lock_guard lock(mutex);
      ++accepted;
    }
    session->Start();
    Accept();
  });
}

// Port 0 lets the system pick a free port, which is read back after the bind. The first accept is
// queued before the thread starts, as run() would return at once without work.
WebSocketTestServer::WebSocketTestServer(const std::string& certificateFile, const std::string& keyFile)
    : state_(std::make_shared<State>()) {
  if (!certificateFile.empty()) {
    state_->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    state_->tls->use_certificate_chain_file(certificateFile);
    state_->tls->use_private_key_file(keyFile, asio::ssl::context::pem);
    secure_ = true;
  }
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
  state_->Accept();
  state_->thread = std::thread([state = state_.get()] { state->context.run(); });
}

// The join must come before the state is released, because the thread and the sessions refer to it
// without owning it.
WebSocketTestServer::~WebSocketTestServer() {
  state_->context.stop();
  state_->thread.join();
}

std::uint16_t WebSocketTestServer::Port() const { return state_->port; }

void WebSocketTestServer::SendText(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  state_->ForEachSession([bytes](Session& session) { session.Send(bytes, false); });
}

void WebSocketTestServer::SendBinary(const std::vector<std::uint8_t>& bytes) {
  state_->ForEachSession([bytes](Session& session) { session.Send(bytes, true); });
}

void WebSocketTestServer::Close(std::uint16_t code, const std::string& reason) {
  state_->ForEachSession([code, reason](Session& session) { session.Close(code, reason); });
}

void WebSocketTestServer::Vanish() {
  state_->ForEachSession([](Session& session) { session.Vanish(); });
}

int WebSocketTestServer::SessionsAccepted() const {
  std::lock_guard lock(state_->mutex);
  return state_->accepted;
}

int WebSocketTestServer::SessionsOpen() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

std::vector<std::vector<std::uint8_t>> WebSocketTestServer::Received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

// The script's standard output is a pipe, and the constructor blocks until a port number arrives
// on it or the pipe ends.
PythonWebSocketPeer::PythonWebSocketPeer() {
  std::string script = (std::filesystem::path(__FILE__).parent_path() / "WebSocketTestServer.py").string();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string python = "/usr/bin/python3";
  char* argv[] = {python.data(), script.data(), nullptr};
  int spawned = posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read below would never see the end of the pipe
  // if the child exits without printing a port.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("could not run /usr/bin/python3");
  }
  FILE* out = fdopen(pipeFds[0], "r");
  unsigned port = 0;
  int parsed = std::fscanf(out, "%u", &port);
  std::fclose(out);
  if (parsed != 1 || port == 0 || port > 65535) {
    // A throwing constructor gets no destructor call, so the child is killed and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("the Python WebSocket peer did not start (is python3-websockets installed?)");
  }
  port_ = static_cast<std::uint16_t>(port);
}

// The wait reaps the child, so that no zombie process stays behind.
PythonWebSocketPeer::~PythonWebSocketPeer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace crisp::testing
