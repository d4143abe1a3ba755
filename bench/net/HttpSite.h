// The loopback site of the HTTP benchmarks: nginx serving 50 small files, and the URLs of the
// sequential requests (each one distinct, cycling over the files), and the in-process libcurl
// peer that fetches them one after another through a multi handle.
#pragma once

#include <curl/curl.h>

#include <string>

#include "common/NginxServer.h"
#include "platform/core/Engine.h"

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

// Queues `count` GETs of the site on SysHttp; the callback counts the finished ones into `finished`
// and `failed` (any status but 200); when the last one is done it stops `stopping` if given.
void QueueSysHttpGets(int count, int& finished, int& failed, platform::Engine* stopping);

// One engine for the whole program (one may exist at a time), with its own steady clock.
platform::Engine& NetBenchEngine();

// The libcurl multi handle of the peer, shared by all its runs (it keeps the connection).
CURLM* PeerMulti();

}  // namespace crisp::bench
