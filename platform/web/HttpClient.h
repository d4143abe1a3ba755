// Blocking HTTP client for worker threads: HEAD and ranged GET with the body read as a stream.
// Thread: any thread; each call and each HttpResponseStream belong to the thread that uses them.
// Failures (connection, time-out, HTTP status >= 400) are thrown as HttpError with a message text.
#pragma once

#include "platform/web/Curl.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace crisp::platform {

class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpHeadResult {
  long statusCode = 0;
  // The remote Last-Modified time; the current time when the response has no usable one.
  std::chrono::system_clock::time_point lastModified;
  // The Content-Length header, -1 when the response has none.
  std::int64_t contentLength = -1;
};

// The body of a GET response, read in the caller's chunks. Closing (or destroying) it aborts what
// is left of the transfer.
class HttpResponseStream {
 public:
  ~HttpResponseStream();
  HttpResponseStream(const HttpResponseStream&) = delete;
  HttpResponseStream& operator=(const HttpResponseStream&) = delete;

  long StatusCode() const { return statusCode_; }
  // True when the server answered with the requested byte range (206), false when it sent the
  // whole resource instead.
  bool IsPartial() const { return statusCode_ == 206; }

  // Blocks until `capacity` bytes have arrived or the body ended; returns the count copied, 0 at
  // the end of the body. Throws HttpError when the transfer fails or no byte arrives for longer
  // than the time-out.
  std::size_t Read(std::byte* buffer, std::size_t capacity);

  void Close();

 private:
  friend class HttpClient;
  struct Transfer;
  explicit HttpResponseStream(std::unique_ptr<Transfer> transfer);

  std::unique_ptr<Transfer> transfer_;
  long statusCode_ = 0;
};

class HttpClient {
 public:
  static constexpr std::chrono::milliseconds DefaultTimeout{100000};

  static HttpHeadResult Head(const std::string& url, std::chrono::milliseconds timeout = DefaultTimeout);

  // GET of the bytes [from, to] (inclusive). Throws HttpError when the range is invalid (from < 0
  // or to < from), when no response headers arrive within `timeout`, or on failure. `timeout`
  // also bounds every stall of the body. At most `bufferLimit` bytes are buffered ahead of Read.
  static std::unique_ptr<HttpResponseStream> GetRange(const std::string& url, std::int64_t from,
                                                      std::int64_t to, std::chrono::milliseconds timeout,
                                                      std::size_t bufferLimit = 1024000);
};

}  // namespace crisp::platform
