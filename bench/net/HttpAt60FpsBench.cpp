// 120 small GETs to nginx on loopback one after another through SysHttp while the engine runs its
// real loop at 60 frames per second, against in-process libcurl fetching the same URLs one after
// another (blocking in curl's multi wait between polls). Whether sequential requests are bound by
// the network or by the frame rate shows here: at one request per frame, 120 take 2 seconds.
// Runs alternate (common/Paired.h).
#include <benchmark/benchmark.h>

#include "HttpSite.h"
#include "common/Paired.h"
#include "common/Ratio.h"
#include "platform/core/Time.h"

namespace {

using crisp::bench::Side;

constexpr int RequestCount = 120;
constexpr int Tries = 7;

bool Ours(benchmark::State& state, double& frames) {
  crisp::platform::Engine& engine = crisp::bench::NetBenchEngine();
  engine.SetTargetFrameRate(60);
  int finished = 0, failed = 0;
  crisp::bench::QueueSysHttpGets(RequestCount, finished, failed, &engine);
  const std::int32_t firstFrame = crisp::platform::Time::frameCount();
  engine.Run();
  frames = crisp::platform::Time::frameCount() - firstFrame;
  if (failed > 0 || finished != RequestCount) state.SkipWithError("a SysHttp request failed");
  return failed == 0 && finished == RequestCount;
}

bool Peer(benchmark::State& state) {
  if (crisp::bench::FetchSequentially(crisp::bench::PeerMulti(), RequestCount, crisp::bench::CurlWaiting::Block) >= 0)
    return true;
  state.SkipWithError("a libcurl request failed");
  return false;
}

void At60Fps(benchmark::State& state, Side side) {
  crisp::bench::HttpSite::Shared();
  double frames = 0;
  crisp::bench::Paired(state, side, Tries, [&] { return Ours(state, frames); }, [&state] { return Peer(state); });
  // Frames the last run of ours took (1 when every request fits between two frames).
  if (side == Side::Ours) state.counters["frames"] = frames;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

void BM_SysHttpAt60Fps(benchmark::State& state) { At60Fps(state, Side::Ours); }
void BM_LibcurlAt60FpsPeer(benchmark::State& state) { At60Fps(state, Side::Peer); }

}  // namespace

BENCHMARK(BM_SysHttpAt60Fps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LibcurlAt60FpsPeer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

static const crisp::bench::Comparing kHttp60{"http_at_60fps_vs_libcurl", "BM_SysHttpAt60Fps/iterations:1/manual_time",
                                             "BM_LibcurlAt60FpsPeer/iterations:1/manual_time"};
