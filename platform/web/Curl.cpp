#include "platform/web/Curl.h"

#include <mutex>
#include <stdexcept>

namespace crisp::platform::curl {

void EnsureGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw std::runtime_error("libcurl could not be initialised");
    }
  });
}

EasyHandle NewEasy(const std::string& url, char* errorBuffer) {
  EnsureGlobalInit();
  EasyHandle easy(curl_easy_init());
  if (!easy) throw std::runtime_error("libcurl could not create a request");
  CURL* e = easy.get();
  errorBuffer[0] = '\0';
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, MaxRedirects);
  // A redirect must never turn a remote request into a local file read.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Worker threads must not receive SIGALRM/SIGPIPE from name resolution or dead peers.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  return easy;
}

std::string ErrorText(CURLcode code, const char* errorBuffer) {
  if (errorBuffer != nullptr && errorBuffer[0] != '\0') return errorBuffer;
  return curl_easy_strerror(code);
}

}  // namespace crisp::platform::curl
