// 120 small GETs to nginx on loopback one after another through SysHttp while the engine runs its
// real loop at 60 frames per second, against in-process libcurl fetching the same URLs one after
// another (blocking in curl's multi wait between polls). Whether sequential requests are bound by
// the network or by the frame rate shows here: at one request per frame, 120 take 2 seconds.
// The two run in rotation (common/Paired.h).
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "HttpSite.h"
#include "common/Paired.h"
#include "common/Ratio.h"
#include "platform/core/Time.h"

namespace {

constexpr int RequestCount = 120;

int lastFrames = 0;  // frames the last run of ours took (1: every request fit between two frames)

crisp::bench::JobGroup& Group() {
  static crisp::bench::JobGroup group(9, {
      [] {
        crisp::platform::Engine& engine = crisp::bench::NetBenchEngine();
        engine.SetTargetFrameRate(60);
        int finished = 0, failed = 0;
        crisp::bench::QueueSysHttpGets(RequestCount, finished, failed, &engine);
        const std::int32_t firstFrame = crisp::platform::Time::frameCount();
        engine.Run();
        lastFrames = crisp::platform::Time::frameCount() - firstFrame;
        if (failed > 0 || finished != RequestCount) throw std::runtime_error("a SysHttp request failed");
      },
      [] {
        if (crisp::bench::FetchSequentially(crisp::bench::PeerMulti(), RequestCount, crisp::bench::CurlWaiting::Block) < 0)
          throw std::runtime_error("a libcurl request failed");
      },
  });
  return group;
}

void BM_SysHttpAt60Fps(benchmark::State& state) {
  Group().Report(state, 0);
  state.counters["frames"] = lastFrames;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}
void BM_LibcurlAt60FpsPeer(benchmark::State& state) {
  Group().Report(state, 1);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

}  // namespace

BENCHMARK(BM_SysHttpAt60Fps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LibcurlAt60FpsPeer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

static const crisp::bench::Comparing kHttp60{"http_at_60fps_vs_libcurl", "BM_SysHttpAt60Fps/iterations:1/manual_time",
                                             "BM_LibcurlAt60FpsPeer/iterations:1/manual_time"};
