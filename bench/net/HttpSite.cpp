/*
 * Runs two clients over the same loopback URLs: FetchSequentially completes each libcurl transfer
 * before starting the next, while QueueSysHttpGets queues its requests and counts them in
 * callbacks as the caller runs the engine. Site, engine and multi handle are made on first use and
 * kept between runs.
 */
#include "HttpSite.h"

#include "Library/Net/SysHttp.h"

namespace crisp::bench {

HttpSite& HttpSite::Shared() {
  static HttpSite site;
  return site;
}

HttpSite::HttpSite() {
  for (int i = 0; i < 50; ++i) nginx_.WriteFile("f" + std::to_string(i) + ".txt", "small file number " + std::to_string(i) + "\n");
}

std::string HttpSite::Url(int i) const {
  // Url(53) gives the path "/f3.txt?n=53"; the 50 must match the number of files the constructor
  // writes.
  return nginx_.Url("/f" + std::to_string(i % 50) + ".txt?n=" + std::to_string(i));
}

namespace {

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  // libcurl takes a count other than the one it handed over as a write error.
  return size * count;
}

}  // namespace

long FetchSequentially(CURLM* multi, int count, CurlWaiting waiting) {
  long bytes = 0;
  const HttpSite& site = HttpSite::Shared();
  for (int i = 0; i < count; ++i) {
    std::string body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, site.Url(i).c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(multi, easy);
    bool done = false;
    CURLcode result = CURLE_OK;
    while (!done) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      // The transfer's own result arrives in this message, not from curl_multi_perform.
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
          done = true;
          result = message->data.result;
        }
      }
      if (!done && waiting == CurlWaiting::Block) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Detached before cleanup, and both before the failure return, so a failed request leaves
    // nothing on the shared multi handle.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    if (result != CURLE_OK || status != 200) return -1;
    bytes += static_cast<long>(body.size());
  }
  return bytes;
}

void QueueSysHttpGets(int count, int& finished, int& failed, platform::Engine* stopping) {
  const HttpSite& site = HttpSite::Shared();
  SysHttp* http = SysHttp::Instance();
  for (int i = 0; i < count; ++i) {
    // Both counters are captured by reference and must outlive the last callback; failures count
    // as finished too, so the engine still stops.
    http->Get(site.Url(i), [&finished, &failed, count, stopping](platform::WebRequest& request) {
      if (request.responseCode() != 200) ++failed;
      if (++finished == count && stopping != nullptr) stopping->RequestStop(0);
    });
  }
}

platform::Engine& NetBenchEngine() {
  static auto* engine = new platform::Engine();
  return *engine;
}

CURLM* PeerMulti() {
  static CURLM* multi = curl_multi_init();
  return multi;
}

}  // namespace crisp::bench
