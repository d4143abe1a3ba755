// Blocking HTTP client for worker threads: HEAD and ranged GET with the body read as a stream.
// Thread: any thread; each call and each HttpResponseStream belong to the thread that uses them.
// Failures (connection, time-out, transfer slower than the minimum rate, HTTP status >= 400) come
// back as a failed HttpResult with a message text; nothing here throws for them.
#pragma once

#include "platform/web/ContentRange.h"
#include "platform/web/Curl.h"
#include "platform/web/HttpResult.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace crisp::platform {

struct HttpHeadResult {
  long statusCode = 0;
  // The remote Last-Modified time; the current time when the response has no usable one.
  std::chrono::system_clock::time_point lastModified;
  // The Content-Length header, -1 when the response has none.
  std::int64_t contentLength = -1;
};

// The slowest body a GET accepts: a transfer that averages fewer than `bytesPerSecond` over any
// `window` fails ("Operation too slow..."), so a peer that trickles bytes cannot hold a worker
// for ever. Time the caller spends between reads (the transfer is paused then) does not count.
struct HttpMinimumRate {
  long bytesPerSecond = 1024;
  std::chrono::seconds window{30};
};

// The body of a GET response, read in the caller's chunks. Closing (or destroying) it aborts what
// is left of the transfer.
class HttpResponseStream {
 public:
  ~HttpResponseStream();
  HttpResponseStream(const HttpResponseStream&) = delete;
  HttpResponseStream& operator=(const HttpResponseStream&) = delete;

  long StatusCode() const { return statusCode_; }
  // True when the server answered with a byte range (206), false when it sent the whole
  // resource instead.
  bool IsPartial() const { return statusCode_ == 206; }
  // The answer's Content-Range, parsed strictly; none when it had none or an unreadable one.
  const std::optional<ContentRange>& Range() const { return range_; }

  // Waits until `capacity` bytes have arrived or the body ended; gives the count copied, 0 at
  // the end of the body. Fails when the transfer fails, no byte arrives for longer than the
  // time-out, or the body is slower than the minimum rate. The bytes that arrived before a
  // failure are handed out first.
  HttpResult<std::size_t> Read(std::byte* buffer, std::size_t capacity);

  void Close();

 private:
  friend class HttpClient;
  struct Transfer;
  explicit HttpResponseStream(std::unique_ptr<Transfer> transfer);

  std::unique_ptr<Transfer> transfer_;
  long statusCode_ = 0;
  std::optional<ContentRange> range_;
};

class HttpClient {
 public:
  static constexpr std::chrono::milliseconds DefaultTimeout{100000};

  static HttpResult<HttpHeadResult> Head(const std::string& url, std::chrono::milliseconds timeout = DefaultTimeout);

  // GET of the bytes [from, to] (inclusive). Fails when the range is invalid (from < 0 or
  // to < from), when no response headers arrive within `timeout`, or on failure. `timeout` also
  // bounds every stall of the body, `minimumRate` its average speed. At most `bufferLimit` bytes
  // are buffered ahead of Read.
  static HttpResult<std::unique_ptr<HttpResponseStream>> GetRange(const std::string& url, std::int64_t from,
                                                                  std::int64_t to, std::chrono::milliseconds timeout,
                                                                  std::size_t bufferLimit = 1024000,
                                                                  HttpMinimumRate minimumRate = {});
};

}  // namespace crisp::platform
