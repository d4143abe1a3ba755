// The loopback site of the HTTP benchmarks: nginx serving 50 small files, and the URLs of the
// sequential requests (each one distinct, cycling over the files), and the in-process libcurl
// peer that fetches them one after another through a multi handle.
#pragma once

#include <curl/curl.h>

#include <string>

#include "common/NginxServer.h"

namespace crisp::bench {

class HttpSite {
 public:
  static HttpSite& Shared();
  std::string Url(int i) const;

 private:
  HttpSite();
  testing::NginxServer nginx_;
};

// How the peer waits for its transfer: polling the multi handle without blocking (as the engine
// loop stepped back to back does), or blocking in curl's multi wait (as a plain program would).
enum class CurlWaiting { Poll, Block };

// GETs `count` URLs of the site one after another with libcurl's multi interface, a new easy
// handle per request as the engine makes (the multi handle keeps the connection); returns the body
// bytes received, or -1 when a request failed.
long FetchSequentially(CURLM* multi, int count, CurlWaiting waiting);

}  // namespace crisp::bench
