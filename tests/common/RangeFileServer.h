// A static file server on the embedded server: GET and HEAD of the files under a root, byte
// ranges, a fixed Last-Modified, one connection at a time (each closed after its response). A
// fault hook may cut or spoil any body, for tests of clients that must survive bad servers.
// Thread: the hook runs on the server thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/EmbeddedHttpServer.h"

namespace crisp::testing {

class RangeFileServer {
 public:
  enum class Fault { None, DropMidBody, CorruptByte, TruncateAsWhole };
  // Decides the fault for a GET of `target` (the request path) with a non-empty body.
  using FaultHook = std::function<Fault(const std::string& target)>;

  explicit RangeFileServer(std::filesystem::path root, FaultHook hook = {});
  std::string Url(const std::string& path = "") const { return server_.Url(path); }
  std::vector<EmbeddedHttpServer::Request> Requests() const { return server_.Requests(); }

 private:
  void Handle(const EmbeddedHttpServer::Request& request, EmbeddedHttpServer::Connection& connection);

  std::filesystem::path root_;
  FaultHook hook_;
  EmbeddedHttpServer server_;
};

}  // namespace crisp::testing
