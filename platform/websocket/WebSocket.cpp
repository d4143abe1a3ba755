/*
 * Joins a main-thread client object to a connection that runs as a chain of Asio callbacks on the
 * network thread. ConnectAsync parses the URL and creates a session; connecting, sending and
 * closing then reach it as posted tasks. The session resolves, connects, does the TLS and
 * WebSocket handshakes, and keeps one read pending from then on. What happens there travels back
 * as EventRecords through the main-thread dispatcher to Deliver, which updates state_ and runs the
 * handlers. Neither side reads the other's flags: state_ belongs to the main thread, open_,
 * writing_ and closing_ to the network thread.
 */
#include "platform/websocket/WebSocket.h"

#include <curl/curl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <optional>

#include "platform/thread/MainThreadDispatcher.h"
#include "platform/websocket/NetworkThread.h"

namespace crisp::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Which fields count depends on kind: Message fills message, Close fills status and puts the
// reason in text, Error puts its description in text and the underlying cause in failure. Records
// are built with positional braces, so the field order matters.
struct WebSocket::EventRecord {
  enum class Kind { Open, Message, Error, Close } kind;
  WebSocketMessage message;
  int status = 0;
  std::string text;
  std::string failure;
};

// Owned by the client and by every event on its way, so a handler may destroy the client while
// its event is delivered. Main thread only.
struct WebSocket::Front {
  WebSocket* owner = nullptr;  // cleared when the client is destroyed
  OpenEvent open;
  MessageEvent message;
  CloseEvent close;
  ErrorEvent error;
};

namespace {

struct ParsedUrl {
  bool secure = false;
  std::string host;  // without IPv6 brackets
  std::string port;
  std::string target;  // path and query, at least "/"
};

std::optional<ParsedUrl> ParseUrl(const std::string& url) {
  CURLU* handle = curl_url();
  if (handle == nullptr) return std::nullopt;
  std::optional<ParsedUrl> result;
  // The flag makes curl accept schemes it has no transfer support for; without it ws and wss could
  // be refused, depending on how curl was built.
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    auto part = [&](CURLUPart which) -> std::optional<std::string> {
      char* value = nullptr;
      if (curl_url_get(handle, which, &value, 0) != CURLUE_OK) return std::nullopt;
      std::string text(value);
      curl_free(value);
      return text;
    };
    auto scheme = part(CURLUPART_SCHEME);
    auto host = part(CURLUPART_HOST);
    if (scheme && host && (*scheme == "ws" || *scheme == "wss")) {
      ParsedUrl parsed;
      parsed.secure = *scheme == "wss";
      parsed.host = *host;
      // curl returns an IPv6 host with its brackets, but the resolver and the certificate check
      // need the bare address. Handshake puts them back for the Host header.
      if (parsed.host.size() > 2 && parsed.host.front() == '[') parsed.host = parsed.host.substr(1, parsed.host.size() - 2);
      parsed.port = part(CURLUPART_PORT).value_or(parsed.secure ? "443" : "80");
      parsed.target = part(CURLUPART_PATH).value_or("/");
      if (parsed.target.empty()) parsed.target = "/";
      if (auto query = part(CURLUPART_QUERY)) parsed.target += "?" + *query;
      result = parsed;
    }
  }
  curl_url_cleanup(handle);
  return result;
}

}  // namespace

// The connection as the network thread sees it. Every member runs on the network thread.
class WebSocket::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(ParsedUrl url, std::weak_ptr<Front> front) : url_(std::move(url)), front_(std::move(front)) {}
  virtual ~Session() = default;
  virtual void Start() = 0;
  virtual void Send(std::vector<std::uint8_t> bytes) = 0;
  virtual void Close() = 0;

 protected:
  void Post(EventRecord record) {
    // Only a weak reference travels with the event, so one still queued when the client dies is
    // dropped. The owner check is needed as well, because a delivery in progress can keep Front
    // alive after its client is gone.
    MainThreadDispatcher::Shared().Post([front = front_, record = std::move(record)]() mutable {
      std::shared_ptr<Front> alive = front.lock();
      if (alive && alive->owner != nullptr) Deliver(alive, record);
    });
  }
  void PostOpen() { Post({EventRecord::Kind::Open, {}, 0, {}, {}}); }
  void PostClose(int status, std::string reason) {
    if (ended_) return;
    ended_ = true;
    Post({EventRecord::Kind::Close, {}, status, std::move(reason), {}});
  }
  // A failure ends the connection: error, then the abnormal close. Only the first one counts.
  void Fail(const char* stage, const beast::error_code& error) {
    if (ended_) return;
    // Once a close was asked for, a failing step is its expected outcome, so no error event is
    // posted.
    if (closeRequested_) {
      // A closing handshake in progress reports the close itself when it completes.
      if (!closing_) PostClose(AbnormalClosure, "");
      return;
    }
    Post({EventRecord::Kind::Error, {}, 0, std::string("WebSocket ") + stage + " failed", error.message()});
    PostClose(AbnormalClosure, "");
  }

  ParsedUrl url_;
  std::weak_ptr<Front> front_;
  // Set when the close event is posted. It keeps that event the last one and the only one of its
  // kind, whichever pending operation finishes first.
  bool ended_ = false;
  bool closeRequested_ = false;
  bool closing_ = false;
};

// One implementation for both transports; Secure selects the TLS steps at compile time. Each
// asynchronous step captures Self(), so the session lives until its last pending callback has run,
// even if the client is gone by then.
template <typename Stream>
class WebSocket::SessionOf final : public WebSocket::Session {
  static constexpr bool Secure = !std::is_same_v<Stream, websocket::stream<beast::tcp_stream>>;

 public:
  SessionOf(ParsedUrl url, std::weak_ptr<Front> front, const WebSocketOptions& options)
      : Session(std::move(url), std::move(front)),
        tls_(asio::ssl::context::tls_client),
        resolver_(NetworkThread::Shared().Context()),
        ws_(MakeStream(options)) {}

  void Start() override {
    resolver_.async_resolve(url_.host, url_.port, [self = Self()](beast::error_code error, tcp::resolver::results_type results) {
      if (error) return self->Fail("resolve", error);
      // Close may run when resolving has already succeeded but this callback is still queued;
      // cancelling has no effect then, so the flag has to be checked too.
      if (self->closeRequested_) return self->PostClose(AbnormalClosure, "");
      auto& layer = beast::get_lowest_layer(self->ws_);
      // The deadline covers the TCP connect and the TLS handshake, and stays armed until Handshake
      // lifts it.
      layer.expires_after(std::chrono::seconds(30));
      layer.async_connect(results, [self](beast::error_code connectError, const tcp::endpoint&) { self->OnConnected(connectError); });
    });
  }

  void Send(std::vector<std::uint8_t> bytes) override {
    if (ended_ || closeRequested_) return;
    outbox_.push_back(std::move(bytes));
    // The message being written stays at the front until its write completes, so a size of 1 means
    // that no write is running. Of three quick sends on an open connection the first starts
    // writing and the other two only queue. Before the connection opens, messages just collect
    // here.
    if (open_ && outbox_.size() == 1) WriteNext();
  }

  // Acts by stage: before opening it cancels the pending step, during a write it leaves the close
  // to WriteNext's callback, otherwise it closes at once. Messages queued behind the current write
  // are not sent.
  void Close() override {
    if (closeRequested_ || ended_) return;
    closeRequested_ = true;
    if (!open_) {
      // Abandon the connect: the pending step completes with an error that is reported as the close.
      resolver_.cancel();
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      return;
    }
    if (writing_) return;  // closed after the write in progress
    StartClose();
  }

 private:
  std::shared_ptr<SessionOf> Self() { return std::static_pointer_cast<SessionOf>(shared_from_this()); }

  // Runs in the constructor's initialiser list. The TLS context must be fully configured before
  // the stream is made, because OpenSSL copies settings such as the verify mode into each
  // connection when it is created.
  Stream MakeStream(const WebSocketOptions& options) {
    if constexpr (Secure) {
      tls_.set_default_verify_paths();
      if (!options.caFile.empty()) {
        beast::error_code ignored;  // an unreadable file leaves only the system's authorities
        tls_.load_verify_file(options.caFile, ignored);
      }
      tls_.set_verify_mode(asio::ssl::verify_peer);
      return Stream(NetworkThread::Shared().Context(), tls_);
    } else {
      (void)options;
      return Stream(NetworkThread::Shared().Context());
    }
  }

  void OnConnected(beast::error_code error) {
    if (error) return Fail("connect", error);
    if (closeRequested_) return PostClose(AbnormalClosure, "");
    if constexpr (Secure) {
      auto& tls = ws_.next_layer();
      // Names the wanted host in the TLS greeting, so that a server with several certificates can
      // choose the right one. It must be set before the handshake starts.
      if (!SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str())) {
        return Fail("TLS set-up", beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
      }
      // Checking the chain alone would accept a trusted certificate issued for some other host;
      // this also compares its name with the URL's host.
      tls.set_verify_callback(asio::ssl::host_name_verification(url_.host));
      tls.async_handshake(asio::ssl::stream_base::client, [self = Self()](beast::error_code handshakeError) {
        if (handshakeError) return self->Fail("TLS handshake", handshakeError);
        self->Handshake();
      });
    } else {
      Handshake();
    }
  }

  void Handshake() {
    if (closeRequested_) return PostClose(AbnormalClosure, "");
    // The WebSocket stream has its own timeouts, set next. Left armed, the 30-second deadline
    // would cut off a healthy connection.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_.binary(true);
    // An IPv6 address needs brackets to keep its colons apart from the port: "::1" and "443"
    // become "[::1]:443".
    std::string hostHeader = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
    ws_.async_handshake(hostHeader + ":" + url_.port, url_.target, [self = Self()](beast::error_code error) {
      if (error) return self->Fail("handshake", error);
      self->open_ = true;
      self->PostOpen();
      self->ReadNext();
      // Close may have run while this callback was queued. It saw open_ still false and did not
      // start a closing handshake, so that is done here.
      if (self->closeRequested_) {
        self->StartClose();
      } else if (!self->outbox_.empty()) {
        self->WriteNext();
      }
    });
  }

  void ReadNext() {
    ws_.async_read(inbox_, [self = Self()](beast::error_code error, std::size_t) {
      if (error == websocket::error::closed) {
        const websocket::close_reason& reason = self->ws_.reason();
        return self->PostClose(reason.code, std::string(reason.reason.c_str()));
      }
      if (error) return self->Fail("read", error);
      EventRecord record{EventRecord::Kind::Message, {}, 0, {}, {}};
      auto data = self->inbox_.cdata();
      const auto* first = static_cast<const std::uint8_t*>(data.data());
      record.message.isBinary = self->ws_.got_binary();
      record.message.bytes.assign(first, first + data.size());
      if (!record.message.isBinary) record.message.text.assign(reinterpret_cast<const char*>(first), data.size());
      // The bytes were copied above. Without this the next message would be appended to the old
      // one, as the read adds to what the buffer holds.
      self->inbox_.consume(data.size());
      // Reads can still succeed after a failed write has ended the connection; no message may
      // follow the close event.
      if (!self->ended_) self->Post(std::move(record));
      self->ReadNext();
    });
  }

  void WriteNext() {
    writing_ = true;
    // asio::buffer only refers to the bytes, so the element must stay in place until the callback.
    // Adding to the back of a deque does not disturb it.
    ws_.async_write(asio::buffer(outbox_.front()), [self = Self()](beast::error_code error, std::size_t) {
      self->writing_ = false;
      if (error) return self->Fail("write", error);
      self->outbox_.pop_front();
      if (self->closeRequested_) return self->StartClose();
      if (!self->outbox_.empty()) self->WriteNext();
    });
  }

  void StartClose() {
    if (closing_) return;
    closing_ = true;
    ws_.async_close(websocket::close_code::normal, [self = Self()](beast::error_code error) {
      if (error) return self->PostClose(AbnormalClosure, "");
      const websocket::close_reason& reason = self->ws_.reason();
      // A close frame may carry no status, which Beast reports as none (0); it is passed on as a
      // normal closure, 1000.
      self->PostClose(reason.code == websocket::close_code::none ? int{websocket::close_code::normal} : int{reason.code},
                      std::string(reason.reason.c_str()));
    });
  }

  // Must stay declared before ws_, which is built from it: members are initialised in declaration
  // order.
  asio::ssl::context tls_;
  tcp::resolver resolver_;
  Stream ws_;
  beast::flat_buffer inbox_;
  std::deque<std::vector<std::uint8_t>> outbox_;
  bool open_ = false;
  bool writing_ = false;
};

WebSocket::WebSocket(std::string url, WebSocketOptions options)
    : url_(std::move(url)), options_(std::move(options)), front_(std::make_shared<Front>()) {
  front_->owner = this;
}

WebSocket::OpenEvent& WebSocket::OnOpen() { return front_->open; }
WebSocket::MessageEvent& WebSocket::OnMessage() { return front_->message; }
WebSocket::CloseEvent& WebSocket::OnClose() { return front_->close; }
WebSocket::ErrorEvent& WebSocket::OnError() { return front_->error; }

WebSocket::~WebSocket() {
  // Cleared first, so that events already queued find no owner. The posted Close holds its own
  // reference to the session, which therefore outlives this object.
  front_->owner = nullptr;
  CloseAsync();
}

void WebSocket::ConnectAsync() {
  if (state_ != WebSocketState::New) return;
  state_ = WebSocketState::Connecting;
  std::optional<ParsedUrl> parsed = ParseUrl(url_);
  if (!parsed) {
    std::weak_ptr<Front> front = front_;
    // Posted rather than delivered directly, so handlers never run inside ConnectAsync. The URL is
    // copied because the client may be gone by then.
    MainThreadDispatcher::Shared().Post([front, url = url_] {
      std::shared_ptr<Front> alive = front.lock();
      if (!alive || alive->owner == nullptr) return;
      EventRecord error{EventRecord::Kind::Error, {}, 0, "WebSocket address is not usable: " + url, ""};
      Deliver(alive, error);
      // The error handler may have destroyed the client, and Deliver dereferences the owner.
      if (alive->owner == nullptr) return;
      EventRecord close{EventRecord::Kind::Close, {}, AbnormalClosure, "", ""};
      Deliver(alive, close);
    });
    return;
  }
  if (parsed->secure) {
    session_ = std::make_shared<SessionOf<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>(*parsed, front_, options_);
  } else {
    session_ = std::make_shared<SessionOf<websocket::stream<beast::tcp_stream>>>(*parsed, front_, options_);
  }
  asio::post(NetworkThread::Shared().Context(), [session = session_] { session->Start(); });
}

void WebSocket::SendAsync(std::vector<std::uint8_t> bytes) {
  if (!session_ || (state_ != WebSocketState::Connecting && state_ != WebSocketState::Open)) return;
  asio::post(NetworkThread::Shared().Context(),
             [session = session_, bytes = std::move(bytes)]() mutable { session->Send(std::move(bytes)); });
}

void WebSocket::CloseAsync() {
  if (state_ == WebSocketState::Closing || state_ == WebSocketState::Closed) return;
  state_ = session_ ? WebSocketState::Closing : WebSocketState::Closed;
  if (session_) asio::post(NetworkThread::Shared().Context(), [session = session_] { session->Close(); });
}

// Expects a live owner. A handler may destroy the client, so state_ is changed before Invoke and
// owner is not touched afterwards; the caller's shared pointer keeps the event lists alive
// meanwhile.
void WebSocket::Deliver(const std::shared_ptr<Front>& front, EventRecord& record) {
  WebSocket& owner = *front->owner;
  switch (record.kind) {
    case EventRecord::Kind::Open:
      // CloseAsync may have been called while this event was on its way; Closing must not turn
      // back into Open.
      if (owner.state_ == WebSocketState::Connecting) owner.state_ = WebSocketState::Open;
      front->open.Invoke();
      break;
    case EventRecord::Kind::Message:
      front->message.Invoke(record.message);
      break;
    case EventRecord::Kind::Error:
      front->error.Invoke(record.text, record.failure);
      break;
    case EventRecord::Kind::Close:
      owner.state_ = WebSocketState::Closed;
      front->close.Invoke(record.status, record.text);
      break;
  }
}

}  // namespace crisp::platform
