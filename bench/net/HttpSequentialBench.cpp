// 1,000 small GETs to nginx on loopback one after another through SysHttp, frames stepped back to
// back, against in-process libcurl fetching the same URLs one after another through a multi
// handle polled the same way (no blocking waits).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HttpSite.h"
#include "Library/Net/SysHttp.h"
#include "common/Ratio.h"
#include "platform/core/Engine.h"

namespace {

constexpr int RequestCount = 1000;

void BM_SysHttpSequential(benchmark::State& state) {
  crisp::bench::HttpSite& site = crisp::bench::HttpSite::Shared();
  crisp::platform::Engine engine;
  crisp::SysHttp* http = crisp::SysHttp::Instance();
  std::size_t bytes = 0;
  for (auto _ : state) {
    int finished = 0;
    for (int i = 0; i < RequestCount; ++i) {
      http->Get(site.Url(i), [&](crisp::platform::WebRequest& request) {
        bytes += request.data().size();
        ++finished;
      });
    }
    while (finished < RequestCount) engine.Step();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

void BM_LibcurlSequential(benchmark::State& state) {
  crisp::bench::HttpSite::Shared();
  CURLM* multi = curl_multi_init();
  long bytes = 0;
  for (auto _ : state) {
    long got = crisp::bench::FetchSequentially(multi, RequestCount, crisp::bench::CurlWaiting::Poll);
    if (got < 0) {
      state.SkipWithError("a libcurl request failed");
      break;
    }
    bytes += got;
  }
  curl_multi_cleanup(multi);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

}  // namespace

BENCHMARK(BM_SysHttpSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LibcurlSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static const crisp::bench::Comparing kHttp{"http_sequential_vs_libcurl", "BM_SysHttpSequential/iterations:5/real_time",
                                           "BM_LibcurlSequential/iterations:5/real_time"};
