// crisp-serve: a zero-setup content server for the demo and for trying content locally. Serves a
// directory over HTTP on loopback with GET, HEAD, byte ranges, Content-Length and Last-Modified,
// which is all the launcher asks of a content server (nginx or a CDN in production).
//
//   crisp-serve DIR [--port N] [--port-file FILE] [--latency MS]
//
// With port 0 (the default) a free port is taken; the chosen port is printed as
// "serving DIR at http://127.0.0.1:PORT" and, with --port-file, written to FILE, so a script can
// wait for it. --latency makes every answer wait MS milliseconds first, as a distant server does
// (the demo uses it so its download lasts long enough to be seen). Runs until SIGINT or SIGTERM.
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

httplib::Server* running = nullptr;

void Stop(int) {
  if (running) running->stop();
}

// RFC 7231 date of a file's modification time, as HTTP wants it.
std::string HttpDate(std::time_t when) {
  char text[64];
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

int Usage(const char* why) {
  if (why) std::fprintf(stderr, "crisp-serve: %s\n", why);
  std::fprintf(stderr, "usage: crisp-serve DIR [--port N] [--port-file FILE] [--latency MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::string portFile;
  int port = 0;
  int latency = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(nullptr), 0;
    if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--latency" && i + 1 < argc) {
      latency = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--port-file" && i + 1 < argc) {
      portFile = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && dir.empty()) {
      dir = arg;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  if (dir.empty()) return Usage("no directory given");
  std::error_code error;
  const auto root = std::filesystem::canonical(dir, error);
  if (error || !std::filesystem::is_directory(root)) return Usage(("not a directory: " + dir).c_str());

  httplib::Server server;
  // The headers and the body of an answer leave in separate writes; with Nagle's algorithm the body
  // waits for the client's delayed acknowledgement of the headers (about 40 ms on Linux), once per
  // file. Content servers send at once (nginx's tcp_nodelay is on by default).
  server.set_tcp_nodelay(true);
  // The launcher fetches with one connection per processor at once, each fetch on a connection of
  // its own. The library listens with a backlog of 5: the kernel drops the surplus handshakes and
  // the clients send them again only a second later. So the listening socket is noted when it is
  // made and given a deep backlog once bound, and there is a worker for every connection of a burst.
  socket_t listening = INVALID_SOCKET;
  server.set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  server.new_task_queue = [] {
    return new httplib::ThreadPool(std::max(32u, 2 * std::thread::hardware_concurrency()));
  };
  if (latency > 0) {
    server.set_pre_routing_handler([latency](const httplib::Request&, httplib::Response&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(latency));
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
  // The mount point refuses ".." and serves only below the root.
  if (!server.set_mount_point("/", root.string())) return Usage(("cannot serve " + dir).c_str());
  // Every answer about a file carries its modification time (HEAD included), which resumable
  // downloads compare before they append.
  server.set_post_routing_handler([root](const httplib::Request& request, httplib::Response& response) {
    if (response.status >= 300 || response.has_header("Last-Modified")) return;
    struct stat info{};
    const auto path = root / std::filesystem::path(request.path).relative_path();
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) response.set_header("Last-Modified", HttpDate(info.st_mtime));
  });
  const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return Usage("cannot bind the port");
  if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
  std::printf("serving %s at http://127.0.0.1:%d\n", root.c_str(), bound);
  std::fflush(stdout);
  if (!portFile.empty()) {
    const std::string temporary = portFile + ".tmp";
    std::ofstream(temporary) << bound << "\n";
    std::filesystem::rename(temporary, portFile, error);
  }
  running = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  server.listen_after_bind();
  return 0;
}
