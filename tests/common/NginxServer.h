// A real nginx serving a temporary document root on a free loopback port, for HTTP tests.
// Writes its own configuration, runs /usr/sbin/nginx as a foreground child with its own prefix,
// pid, log and temp paths (works as root or not) and stops it in the destructor.
// Thread: construct and destroy on one thread; Url() and Root() may be read from any thread.
#pragma once

#include <sys/types.h>

#include "common/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace crisp::testing {

class NginxServer {
 public:
  // With a certificate and key (PEM files) it also serves https on a second port.
  explicit NginxServer(std::string certificateFile = "", std::string keyFile = "");
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path` (which starts with "/").
  std::string Url(std::string_view path = "/") const;
  // "https://127.0.0.1:TLSPORT" followed by `path`; only with a certificate.
  std::string HttpsUrl(std::string_view path = "/") const;
  // The document root; files written here are served at once.
  const std::filesystem::path& Root() const { return root_; }
  // Writes `content` to Root()/relative (creating directories) and returns its path.
  std::filesystem::path WriteFile(const std::string& relative, std::string_view content) const;

 private:
  bool TryStart(std::uint16_t port, std::uint16_t tlsPort);
  void Stop();

  TempDir temp_;
  std::filesystem::path dir_;
  std::filesystem::path root_;
  std::string certificateFile_;
  std::string keyFile_;
  std::uint16_t port_ = 0;
  std::uint16_t tlsPort_ = 0;
  pid_t pid_ = -1;
};

// Picks a currently free TCP port on 127.0.0.1 (the caller binds it soon after).
std::uint16_t FreeLoopbackPort();

// Waits (bounded) until something accepts TCP connections on 127.0.0.1:port.
bool WaitUntilListening(std::uint16_t port, int timeoutMs);

}  // namespace crisp::testing
