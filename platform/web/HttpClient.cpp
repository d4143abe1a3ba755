/*
 * Runs HTTP requests over libcurl: Head blocks until its request is done, while GetRange starts a
 * ranged GET and returns a stream once body bytes arrive or the transfer ends. No thread works
 * behind the stream; the transfer advances while GetRange or Read runs, with libcurl calling
 * OnHeader and OnWrite on the calling thread. OnWrite queues bytes in `pending` and Read drains
 * them, and a full queue pauses the transfer until Read makes room.
 */
#include "platform/web/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace crisp::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* TimedOutText = "The operation has timed out.";

std::chrono::system_clock::time_point RemoteTimeOrNow(curl_off_t fileTime) {
  if (fileTime < 0) return std::chrono::system_clock::now();
  return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(fileTime));
}

// libcurl can only fail to make a handle when memory or its global set-up fails; that is a
// failed request like any other here.
HttpResult<curl::EasyHandle> NewEasy(const std::string& url, char* errorBuffer) {
  try {
    return curl::NewEasy(url, errorBuffer);
  } catch (const std::exception& failure) {
    return HttpFailure{failure.what()};
  }
}

// The value of header line `line` if it is the header `lowerName`, else none.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view lowerName) {
  // The length check keeps the colon lookup in range, and the colon rules out longer names that
  // merely start alike. `lowerName` must be lower case, since only the line's characters are
  // converted.
  if (line.size() <= lowerName.size() || line[lowerName.size()] != ':') return std::nullopt;
  for (std::size_t i = 0; i < lowerName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != lowerName[i]) return std::nullopt;
  }
  return line.substr(lowerName.size() + 1);
}

}  // namespace

struct HttpResponseStream::Transfer {
  curl::MultiHandle multi;
  curl::EasyHandle easy;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::vector<std::byte> pending;
  std::size_t readPos = 0;
  std::size_t limit = 0;
  std::size_t received = 0;
  bool bodyStarted = false;
  bool paused = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  std::chrono::milliseconds timeout{0};
  // The Content-Range of the last answer (a redirect's headers come first and are replaced).
  std::optional<ContentRange> range;

  std::size_t Available() const { return pending.size() - readPos; }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A status line opens each answer's headers, so a range from an earlier answer is dropped even
    // if the last one sends none. The value still ends in CR LF, which ParseContentRange trims.
    if (line.starts_with("HTTP/")) {
      self->range.reset();
    } else if (auto value = HeaderValue(line, "content-range")) {
      self->range = ParseContentRange(*value);
    }
    return size * count;
  }

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    self->bodyStarted = true;
    // The limit is tested before a chunk is added whole, so the queue can pass it by up to one
    // chunk: with limit 100 and 90 waiting, a chunk of 50 makes 140 and the next is refused. A
    // refused chunk is not lost; libcurl delivers it again after the pause.
    if (self->Available() >= self->limit) {
      self->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    auto* first = reinterpret_cast<const std::byte*>(data);
    self->pending.insert(self->pending.end(), first, first + bytes);
    self->received += bytes;
    return bytes;
  }

  // One round of network work: waits at most `wait` for the sockets, then collects a finished
  // transfer.
  void Step(std::chrono::milliseconds wait) {
    int running = 0;
    CURLMcode code = curl_multi_perform(multi.get(), &running);
    if (code != CURLM_OK) {
      // An error of the multi handle ends the transfer like a failed request; its text goes into
      // errorBuffer because ErrorText prefers that to the generic code.
      finished = true;
      result = CURLE_RECV_ERROR;
      std::snprintf(errorBuffer, sizeof errorBuffer, "%s", curl_multi_strerror(code));
      return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
      if (message->msg == CURLMSG_DONE) {
        finished = true;
        result = message->data.result;
      }
    }
    if (!finished && running > 0) {
      curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }

  bool Failed() const { return finished && result != CURLE_OK; }
  HttpFailure Failure() const { return HttpFailure{curl::ErrorText(result, errorBuffer)}; }
};

// Needs complete headers: GetRange builds the stream only after body bytes or the end of the
// transfer, so status and range are those of the final answer.
HttpResponseStream::HttpResponseStream(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {
  curl_easy_getinfo(transfer_->easy.get(), CURLINFO_RESPONSE_CODE, &statusCode_);
  range_ = transfer_->range;
}

HttpResponseStream::~HttpResponseStream() { Close(); }

HttpResult<std::size_t> HttpResponseStream::Read(std::byte* buffer, std::size_t capacity) {
  if (!transfer_) return HttpFailure{"The response stream is closed."};
  Transfer& t = *transfer_;
  auto lastProgress = Clock::now();
  // Waits until the buffer can be filled, the transfer ends or it is paused, so a short count
  // alone does not mean the end. The time limit restarts whenever bytes arrive: with 5 seconds, a
  // chunk every 4 seconds keeps the read going.
  while (t.Available() < capacity && !t.finished && !t.paused) {
    std::size_t before = t.received;
    t.Step(std::chrono::milliseconds(100));
    if (t.received != before) {
      lastProgress = Clock::now();
    } else if (Clock::now() - lastProgress > t.timeout) {
      return HttpFailure{TimedOutText};
    }
  }
  std::size_t count = std::min(capacity, t.Available());
  // Bytes that came before a failure are handed out first; the failure is returned once none are
  // left. For a non-zero capacity, 0 therefore means the body ended normally.
  if (count == 0) {
    if (t.Failed()) return t.Failure();
    return std::size_t{0};
  }
  std::memcpy(buffer, t.pending.data() + t.readPos, count);
  t.readPos += count;
  if (t.readPos == t.pending.size()) {
    t.pending.clear();
    t.readPos = 0;
  }
  if (t.paused && t.Available() < t.limit) {
    // Cleared before the call because curl_easy_pause can deliver the held data through OnWrite at
    // once, and that may set the flag again; clearing it afterwards would wipe out the new pause.
    t.paused = false;
    curl_easy_pause(t.easy.get(), CURLPAUSE_CONT);
  }
  return count;
}

void HttpResponseStream::Close() {
  if (!transfer_) return;
  // libcurl requires the easy handle to leave the multi handle before either is cleaned up. A
  // second Close finds transfer_ null and does nothing.
  curl_multi_remove_handle(transfer_->multi.get(), transfer_->easy.get());
  transfer_.reset();
}

HttpResult<HttpHeadResult> HttpClient::Head(const std::string& url, std::chrono::milliseconds timeout) {
  char errorBuffer[CURL_ERROR_SIZE];
  HttpResult<curl::EasyHandle> easy = NewEasy(url, errorBuffer);
  if (!easy) return HttpFailure{easy.error()};
  CURL* e = easy->get();
  curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(e, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  CURLcode code = curl_easy_perform(e);
  if (code != CURLE_OK) return HttpFailure{curl::ErrorText(code, errorBuffer)};

  HttpHeadResult head;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &head.statusCode);
  curl_off_t fileTime = -1;
  curl_easy_getinfo(e, CURLINFO_FILETIME_T, &fileTime);
  head.lastModified = RemoteTimeOrNow(fileTime);
  curl_off_t length = -1;
  curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // libcurl reports -1 for an unknown length, which is passed on as it is; an unknown modification
  // time becomes the current time instead.
  head.contentLength = length;
  return head;
}

HttpResult<std::unique_ptr<HttpResponseStream>> HttpClient::GetRange(const std::string& url, std::int64_t from,
                                                                     std::int64_t to, std::chrono::milliseconds timeout,
                                                                     std::size_t bufferLimit,
                                                                     HttpMinimumRate minimumRate) {
  if (from < 0 || to < from) {
    return HttpFailure{"The byte range " + std::to_string(from) + "-" + std::to_string(to) + " is invalid."};
  }
  // Kept on the heap because libcurl holds pointers into it for the callbacks and the error text;
  // moving the unique_ptr into the stream leaves that address unchanged.
  auto transfer = std::make_unique<HttpResponseStream::Transfer>();
  HttpResponseStream::Transfer& t = *transfer;
  // A limit of 0 would make OnWrite refuse even the first chunk with nothing queued, so at least 1
  // is used.
  t.limit = std::max<std::size_t>(bufferLimit, 1);
  t.timeout = timeout;
  HttpResult<curl::EasyHandle> easy = NewEasy(url, t.errorBuffer);
  if (!easy) return HttpFailure{easy.error()};
  t.easy = std::move(easy).value();
  CURL* e = t.easy.get();
  std::string range = std::to_string(from) + "-" + std::to_string(to);
  curl_easy_setopt(e, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  // Here the timeout covers connecting, not the whole transfer, so a long body may take longer.
  // The loop below applies it to the wait for the first body bytes, and Read to each stall.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, minimumRate.bytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(minimumRate.window.count()));
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpResponseStream::Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpResponseStream::Transfer::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  t.multi.reset(curl_multi_init());
  if (!t.multi) return HttpFailure{"libcurl could not create a transfer"};
  curl_multi_add_handle(t.multi.get(), e);

  auto deadline = Clock::now() + timeout;
  while (!t.bodyStarted && !t.finished) {
    if (Clock::now() > deadline) {
      curl_multi_remove_handle(t.multi.get(), e);
      return HttpFailure{TimedOutText};
    }
    t.Step(std::chrono::milliseconds(100));
  }
  // A failure after the first body bytes is reported by Read, once those bytes are consumed.
  if (t.Failed() && !t.bodyStarted) {
    HttpFailure failure = t.Failure();
    curl_multi_remove_handle(t.multi.get(), e);
    return failure;
  }
  return std::unique_ptr<HttpResponseStream>(new HttpResponseStream(std::move(transfer)));
}

}  // namespace crisp::platform
