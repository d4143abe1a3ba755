/*
 * Serves HTTP on a loopback socket from one background thread and hands each parsed request to the
 * test's handler, which writes the raw reply. A connection is served until the peer leaves, a
 * request fails to parse, the handler ends it or the server stops; then the next is accepted. One
 * mutex guards the recorded requests, the other the descriptor in service, which the destructor
 * shuts down to wake a blocked thread.
 */
#include "common/EmbeddedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace crisp::testing {

namespace http = boost::beast::http;

std::string EmbeddedHttpServer::Request::Header(const std::string& lowerName) const {
  // The names were lower-cased when stored, so the lookup needs a lower-case name; a missing
  // header gives an empty string.
  auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

bool EmbeddedHttpServer::Connection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that could end the
    // test program. send may take only part of the bytes, hence the loop.
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void EmbeddedHttpServer::Connection::Drop() {
  // A reset rather than an orderly end, so the client sees a broken transfer at once.
  linger option{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &option, sizeof option);
  ::shutdown(fd_, SHUT_RDWR);
  // Makes ServeConnection return after the handler; Serve then closes the descriptor.
  keepOpen_ = false;
}

EmbeddedHttpServer::EmbeddedHttpServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port lets the system pick a free one, which getsockname reads back below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("embedded HTTP server could not listen");
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the socket is listening and the port is known, so clients can connect as
  // soon as the constructor returns.
  thread_ = std::thread([this] { Serve(); });
}

EmbeddedHttpServer::~EmbeddedHttpServer() {
  // Set before the shutdowns, so that the thread sees it once they wake it.
  stopping_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  {
    // Under the lock the descriptor cannot be closed (and its number reused) meanwhile.
    std::lock_guard lock(connectionMutex_);
    if (connectionFd_ >= 0) ::shutdown(connectionFd_, SHUT_RDWR);
  }
  // The thread must have ended before the listening descriptor is closed and the members it uses
  // are destroyed.
  thread_.join();
  ::close(listenFd_);
}

std::string EmbeddedHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<EmbeddedHttpServer::Request> EmbeddedHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string EmbeddedHttpServer::Response(std::string_view status, std::string_view headers, std::string_view body,
                                         bool withLength) {
  std::string out = "HTTP/1.1 " + std::string(status) + "\r\n" + std::string(headers);
  if (withLength) {
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  } else {
    // Without a length the client takes the end of the connection as the end of the body. This
    // function only builds text, so the handler has to call Close() itself.
    out += "Connection: close\r\n";
  }
  out += "\r\n";
  out += body;
  return out;
}

void EmbeddedHttpServer::Serve() {
  while (!stopping_) {
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) {
      if (stopping_) break;
      continue;
    }
    {
      std::lock_guard lock(connectionMutex_);
      connectionFd_ = fd;
      // The destructor may have looked at connectionFd_ between accept and this lock, when it was
      // still -1. This check then ends the connection, which could otherwise keep join waiting.
      if (stopping_) ::shutdown(fd, SHUT_RDWR);
    }
    ServeConnection(fd);
    std::lock_guard lock(connectionMutex_);
    connectionFd_ = -1;
    ::close(fd);
  }
}

void EmbeddedHttpServer::ServeConnection(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Lives across requests, so bytes of the next request that arrived with the current one are
  // kept.
  boost::beast::flat_buffer buffer;
  while (!stopping_) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    boost::beast::error_code error;
    // Without eager mode, put would stop after the header and leave the body for a further call.
    parser.eager(true);
    // Feed the parser from the socket until one whole request has arrived.
    while (!parser.is_done()) {
      if (buffer.size() > 0) {
        std::size_t used = parser.put(buffer.data(), error);
        buffer.consume(used);
        // An incomplete piece is no failure: the unused bytes stay in the buffer until recv adds
        // more.
        if (error == http::error::need_more) {
          error = {};
        } else if (error) {
          return;
        }
        if (parser.is_done()) break;
        // Progress was made, so the remaining bytes are tried before recv can block.
        if (used > 0) continue;
      }
      auto space = buffer.prepare(65536);
      ssize_t got = ::recv(fd, space.data(), space.size(), 0);
      if (got <= 0) return;
      buffer.commit(static_cast<std::size_t>(got));
    }
    const auto& message = parser.get();
    Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
      std::string name(field.name_string());
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      // When a header is repeated, the last value replaces the earlier ones.
      request.headers[name] = std::string(field.value());
    }
    request.body = message.body();
    {
      std::lock_guard lock(mutex_);
      // Recorded before the handler runs, so a test that has received its reply already finds the
      // request in Requests().
      requests_.push_back(request);
    }
    Connection connection;
    connection.fd_ = fd;
    handler_(request, connection);
    if (!connection.keepOpen_) return;
  }
}

}  // namespace crisp::testing
