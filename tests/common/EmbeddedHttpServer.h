// A small HTTP server on a free loopback port for responses nginx cannot produce: no
// Content-Length, no Last-Modified, a connection dropped mid-body, a slow body, echoed requests.
// Connections are served one at a time on the server's own thread; the handler writes the raw
// response bytes itself. Every request is recorded.
// Thread: the handler runs on the server thread; Requests() and the destructor on any one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace crisp::testing {

class EmbeddedHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& lowerName) const;
  };

  // What the handler may do with the connection of the current request.
  class Connection {
   public:
    // Writes raw bytes; returns false when the peer has gone.
    bool Write(std::string_view bytes);
    // Ends the connection after the handler returns (else it is kept for the next request).
    void Close() { keepOpen_ = false; }
    // Drops the connection at once, without a proper end of the response.
    void Drop();

   private:
    friend class EmbeddedHttpServer;
    int fd_ = -1;
    bool keepOpen_ = true;
  };

  using Handler = std::function<void(const Request&, Connection&)>;

  explicit EmbeddedHttpServer(Handler handler);
  ~EmbeddedHttpServer();
  EmbeddedHttpServer(const EmbeddedHttpServer&) = delete;
  EmbeddedHttpServer& operator=(const EmbeddedHttpServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Url(std::string_view path = "/") const;
  std::vector<Request> Requests() const;

  // A complete response with the given status line tail ("200 OK"), extra header lines (each
  // ending in "\r\n") and body; Content-Length is added unless `withLength` is false, in which
  // case the connection is closed after the body.
  static std::string Response(std::string_view status, std::string_view headers, std::string_view body,
                              bool withLength = true);

 private:
  void Serve();
  void ServeConnection(int fd);

  Handler handler_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex connectionMutex_;
  int connectionFd_ = -1;  // the connection being served; guarded by connectionMutex_
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace crisp::testing
