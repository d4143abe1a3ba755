// 1,000 small GETs to nginx on loopback one after another through SysHttp, frames stepped back to
// back, against in-process libcurl fetching the same URLs one after another through a multi
// handle polled the same way (no blocking waits). The two run in rotation (common/Paired.h).
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "HttpSite.h"
#include "common/Paired.h"
#include "common/Ratio.h"

namespace {

constexpr int RequestCount = 1000;

crisp::bench::JobGroup& Group() {
  static crisp::bench::JobGroup group(9, {
      [] {
        crisp::platform::Engine& engine = crisp::bench::NetBenchEngine();
        int finished = 0, failed = 0;
        crisp::bench::QueueSysHttpGets(RequestCount, finished, failed, nullptr);
        while (finished < RequestCount) engine.Step();
        if (failed > 0) throw std::runtime_error("a SysHttp request failed");
      },
      [] {
        if (crisp::bench::FetchSequentially(crisp::bench::PeerMulti(), RequestCount, crisp::bench::CurlWaiting::Poll) < 0)
          throw std::runtime_error("a libcurl request failed");
      },
  });
  return group;
}

void BM_SysHttpSequential(benchmark::State& state) {
  Group().Report(state, 0);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}
void BM_LibcurlSequential(benchmark::State& state) {
  Group().Report(state, 1);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

}  // namespace

BENCHMARK(BM_SysHttpSequential)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LibcurlSequential)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

static const crisp::bench::Comparing kHttp{"http_sequential_vs_libcurl",
                                           "BM_SysHttpSequential/iterations:1/manual_time",
                                           "BM_LibcurlSequential/iterations:1/manual_time"};
