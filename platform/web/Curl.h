// Shared libcurl set-up for the web request and the blocking HTTP client.
// Thread: every function may be called from any thread; a handle is used by one thread at a time.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace crisp::platform::curl {

// How many redirects a request follows before it fails.
inline constexpr long MaxRedirects = 10;

// Initialises libcurl once per process (safe to call from any thread, any number of times).
void EnsureGlobalInit();

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

// A new easy handle with the common options: the URL, bounded redirects over http(s) only, the
// library's certificate verification left on, and `errorBuffer` (CURL_ERROR_SIZE bytes, owned by
// the caller and alive as long as the handle) receiving the detailed error text.
EasyHandle NewEasy(const std::string& url, char* errorBuffer);

// The error text of a finished transfer: the detailed buffer when curl filled it, else the
// generic text of the code.
std::string ErrorText(CURLcode code, const char* errorBuffer);

}  // namespace crisp::platform::curl
