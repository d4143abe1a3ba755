/*
 * Runs a private nginx child process for a test. The constructor picks ports, and TryStart writes
 * a configuration, spawns nginx and accepts it only after fetching a token file through the port;
 * a failed attempt is repeated with new ports. The process id is stored only on success, and Stop
 * uses it to end and reap the child. The URL and file helpers work on the stored ports and root.
 */
#include "common/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

// posix_spawn takes the environment as an argument; passing this one gives nginx the test's own.
extern char** environ;

namespace crisp::testing {

namespace fs = std::filesystem;

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Fetches `path` from 127.0.0.1:port with a bare HTTP/1.0 request; the whole response, or empty.
std::string FetchRaw(std::uint16_t port, const std::string& path) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  std::string response;
  // Bounds each receive to two seconds, so a listener that accepts but stays silent cannot hang
  // the test.
  timeval limit{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // HTTP/1.0 without keep-alive makes the server close after its response, so reading until recv
    // returns 0 collects all of it.
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise SIGPIPE
    // could end the test process.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      ssize_t got;
      while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) response.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return response;
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the kernel choose a free port, and getsockname then reads the choice back.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free loopback port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

bool WaitUntilListening(std::uint16_t port, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // Each try needs a new socket, since the state of one whose connect failed is unspecified.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (connected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

NginxServer::NginxServer(std::string certificateFile, std::string keyFile)
    : dir_(temp_.path()), root_(dir_ / "root"), certificateFile_(std::move(certificateFile)), keyFile_(std::move(keyFile)) {
  fs::create_directories(root_);
  fs::create_directories(dir_ / "temp");
  // FreeLoopbackPort releases the port before nginx binds it, so another process may take it in
  // between. Each attempt therefore picks new ports.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::uint16_t port = FreeLoopbackPort();
    // Zero stands for no https: the configuration then omits the TLS listener and the readiness
    // check skips it.
    std::uint16_t tlsPort = certificateFile_.empty() ? 0 : FreeLoopbackPort();
    if (tlsPort != port && TryStart(port, tlsPort)) return;
  }
  // Read before throwing, because the exception destroys `temp_`, which removes the directory and
  // this log.
  std::ifstream log(dir_ / "error.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  throw std::runtime_error("nginx did not start: " + text);
}

NginxServer::~NginxServer() { Stop(); }

bool NginxServer::TryStart(std::uint16_t port, std::uint16_t tlsPort) {
  const std::string d = dir_.string();
  const fs::path config = dir_ / "nginx.conf";
  {
    // The enclosing block closes the stream, so the configuration is on disk before nginx reads
    // it.
    std::ofstream out(config);
    // In the foreground and without a master process, the spawned pid is the server itself, so one
    // signal and one waitpid are enough to end it.
    out << "daemon off;\n"
           "master_process off;\n"
           "worker_processes 1;\n"
           "pid " << d << "/nginx.pid;\n"
           "error_log " << d << "/error.log warn;\n"
           "events { worker_connections 256; }\n"
           "http {\n"
           "  access_log off;\n"
           "  default_type application/octet-stream;\n"
           "  types { text/plain txt; text/html html; application/json json; }\n"
           "  client_body_temp_path " << d << "/temp/body;\n"
           "  proxy_temp_path " << d << "/temp/proxy;\n"
           "  fastcgi_temp_path " << d << "/temp/fastcgi;\n"
           "  uwsgi_temp_path " << d << "/temp/uwsgi;\n"
           "  scgi_temp_path " << d << "/temp/scgi;\n"
           "  keepalive_requests 100000;\n"
           "  server {\n"
           "    listen 127.0.0.1:" << port << ";\n";
    if (tlsPort != 0) {
      out << "    listen 127.0.0.1:" << tlsPort << " ssl;\n"
             "    ssl_certificate " << certificateFile_ << ";\n"
             "    ssl_certificate_key " << keyFile_ << ";\n";
    }
    // With these rules /redirect/a.txt answers with a temporary redirect to /a.txt, and /loop
    // redirects to itself without end.
    out << 
           "    root " << root_.string() << ";\n"
           "    location /redirect/ { rewrite ^/redirect/(.*)$ /$1 redirect; }\n"
           "    location = /loop { return 302 /loop; }\n"
           "  }\n"
           "}\n";
  }
  std::string binary = "/usr/sbin/nginx";
  std::string prefixFlag = "-p", prefix = d + "/", configFlag = "-c", configPath = config.string();
  // The -e flag covers errors raised before the configuration is read, which would otherwise go to
  // nginx's built-in log path.
  std::string errorFlag = "-e", errorPath = d + "/error.log";
  char* argv[] = {binary.data(), prefixFlag.data(), prefix.data(), configFlag.data(), configPath.data(),
                  errorFlag.data(), errorPath.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("could not run /usr/sbin/nginx");
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG only polls. When it returns the pid, the child is also reaped, so this path needs no
    // kill.
    if (waitpid(pid, &status, WNOHANG) == pid) return false;  // exited: most likely the port was taken
    if (WaitUntilListening(port, 20) && (tlsPort == 0 || WaitUntilListening(tlsPort, 20))) {
      // Something listens; make sure it is this nginx and not another server that took the port
      // (nginx keeps retrying a failed bind for a while before it gives up).
      const std::string token = "crisp-nginx-" + std::to_string(pid) + "-" + std::to_string(port);
      WriteFile(".crisp-token", token);
      std::string answer = FetchRaw(port, "/.crisp-token");
      // The token is the response body, so only the tail is compared and the headers before it do
      // not matter. The size check comes first to keep the subtraction from wrapping. A mismatch
      // leaves the loop, and the child is killed below.
      if (answer.size() < token.size() || answer.compare(answer.size() - token.size(), token.size(), token) != 0) break;
      pid_ = pid;
      port_ = port;
      tlsPort_ = tlsPort;
      return true;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

void NginxServer::Stop() {
  // Makes a repeated call harmless and keeps -1 away from kill, where it would address every
  // process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string NginxServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string NginxServer::HttpsUrl(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(tlsPort_) + std::string(path);
}

fs::path NginxServer::WriteFile(const std::string& relative, std::string_view content) const {
  fs::path path = root_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

}  // namespace crisp::testing
