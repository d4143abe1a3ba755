/*
 * Answers requests for files under a root, with an embedded server whose handler forwards to
 * Handle. A GET reads the whole file into memory, takes the part from the range start onwards and
 * builds headers to fit it; only then may the hook's fault alter the reply. HEAD requests and
 * empty bodies never reach the hook.
 */
#include "common/RangeFileServer.h"

#include <fstream>
#include <iterator>

namespace crisp::testing {

namespace fs = std::filesystem;

RangeFileServer::RangeFileServer(fs::path root, FaultHook hook)
    : root_(std::move(root)), hook_(std::move(hook)), server_([this](const auto& r, auto& c) { Handle(r, c); }) {}

void RangeFileServer::Handle(const EmbeddedHttpServer::Request& request, EmbeddedHttpServer::Connection& connection) {
  connection.Close();
  // Drops the leading slash, since appending an absolute path would replace `root_`. The min keeps
  // substr from throwing on an empty target.
  const fs::path file = root_ / request.target.substr(std::min<std::size_t>(1, request.target.size()));
  if (request.target.find("..") != std::string::npos || !fs::is_regular_file(file)) {
    connection.Write(EmbeddedHttpServer::Response("404 Not Found", "", ""));
    return;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string headers = "Last-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\nAccept-Ranges: bytes\r\n";
  if (request.method == "HEAD") {
    connection.Write("HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    return;
  }
  std::size_t from = 0;
  const std::string range = request.Header("range");
  // Only the start is used, and the part runs to the end of the file: for 10 bytes, "bytes=4-"
  // sends 6 bytes with Content-Range 4-9/10.
  if (range.rfind("bytes=", 0) == 0) from = std::min<std::size_t>(std::stoul(range.substr(6)), body.size());
  std::string part = body.substr(from);
  std::string head = "HTTP/1.1 " + std::string(range.empty() ? "200 OK" : "206 Partial Content") + "\r\n" + headers +
                     "Content-Length: " + std::to_string(part.size()) + "\r\n";
  if (!range.empty()) {
    head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
            std::to_string(body.size()) + "\r\n";
  }
  head += "\r\n";
  const Fault fault = hook_ && !part.empty() ? hook_(request.target) : Fault::None;
  switch (fault) {
    case Fault::DropMidBody:
      // The head still announces the full length, so the client can tell that the body was cut.
      connection.Write(head + part.substr(0, part.size() / 2));
      connection.Drop();
      return;
    case Fault::CorruptByte:
      part[part.size() / 2] ^= 0x5a;
      break;
    case Fault::TruncateAsWhole:
      part.resize(part.size() / 2);
      // Rebuilt with the halved length and status 200, so the reply looks complete by its own
      // headers.
      head = "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(part.size()) + "\r\n\r\n";
      break;
    case Fault::None:
      break;
  }
  connection.Write(head + part);
}

}  // namespace crisp::testing
