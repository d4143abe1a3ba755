// 1,000 small GETs to nginx on loopback one after another through SysHttp, frames stepped back to
// back, against in-process libcurl fetching the same URLs one after another through a multi
// handle polled the same way (no blocking waits). Runs alternate (common/Paired.h).
#include <benchmark/benchmark.h>

#include "HttpSite.h"
#include "common/Paired.h"
#include "common/Ratio.h"

namespace {

using crisp::bench::Side;

constexpr int RequestCount = 1000;
constexpr int Tries = 9;

bool Ours(benchmark::State& state) {
  crisp::platform::Engine& engine = crisp::bench::NetBenchEngine();
  int finished = 0, failed = 0;
  crisp::bench::QueueSysHttpGets(RequestCount, finished, failed, nullptr);
  while (finished < RequestCount) engine.Step();
  if (failed > 0) state.SkipWithError("a SysHttp request failed");
  return failed == 0;
}

bool Peer(benchmark::State& state) {
  if (crisp::bench::FetchSequentially(crisp::bench::PeerMulti(), RequestCount, crisp::bench::CurlWaiting::Poll) >= 0)
    return true;
  state.SkipWithError("a libcurl request failed");
  return false;
}

void Sequential(benchmark::State& state, Side side) {
  crisp::bench::HttpSite::Shared();
  crisp::bench::Paired(state, side, Tries, [&state] { return Ours(state); }, [&state] { return Peer(state); });
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

void BM_SysHttpSequential(benchmark::State& state) { Sequential(state, Side::Ours); }
void BM_LibcurlSequential(benchmark::State& state) { Sequential(state, Side::Peer); }

}  // namespace

BENCHMARK(BM_SysHttpSequential)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LibcurlSequential)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

static const crisp::bench::Comparing kHttp{"http_sequential_vs_libcurl",
                                           "BM_SysHttpSequential/iterations:1/manual_time",
                                           "BM_LibcurlSequential/iterations:1/manual_time"};
