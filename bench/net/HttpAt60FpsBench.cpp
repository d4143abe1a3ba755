// 120 small GETs to nginx on loopback one after another through SysHttp while the engine runs its
// real loop at 60 frames per second, against in-process libcurl fetching the same URLs one after
// another (blocking in curl's multi wait between polls). The engine's figure shows whether
// sequential requests are bound by the network or by the frame rate (120 frames take 2 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HttpSite.h"
#include "Library/Net/SysHttp.h"
#include "common/Ratio.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

constexpr int RequestCount = 120;

void BM_SysHttpAt60Fps(benchmark::State& state) {
  crisp::bench::HttpSite& site = crisp::bench::HttpSite::Shared();
  long frames = 0;
  for (auto _ : state) {
    crisp::platform::Engine engine;
    engine.SetTargetFrameRate(60);
    crisp::SysHttp* http = crisp::SysHttp::Instance();
    int finished = 0;
    for (int i = 0; i < RequestCount; ++i) {
      http->Get(site.Url(i), [&](crisp::platform::WebRequest& request) {
        if (request.responseCode() != 200) state.SkipWithError("a request failed");
        if (++finished == RequestCount) engine.RequestStop(0);
      });
    }
    const std::int32_t firstFrame = crisp::platform::Time::frameCount();
    engine.Run();
    frames += crisp::platform::Time::frameCount() - firstFrame;
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

void BM_LibcurlAt60FpsPeer(benchmark::State& state) {
  crisp::bench::HttpSite::Shared();
  CURLM* multi = curl_multi_init();
  for (auto _ : state) {
    if (crisp::bench::FetchSequentially(multi, RequestCount, crisp::bench::CurlWaiting::Block) < 0) {
      state.SkipWithError("a libcurl request failed");
      break;
    }
  }
  curl_multi_cleanup(multi);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

}  // namespace

BENCHMARK(BM_SysHttpAt60Fps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibcurlAt60FpsPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static const crisp::bench::Comparing kHttp60{"http_at_60fps_vs_libcurl", "BM_SysHttpAt60Fps/iterations:3/real_time",
                                             "BM_LibcurlAt60FpsPeer/iterations:3/real_time"};
