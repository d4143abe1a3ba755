// Opening and closing a window from a cached packaged template through SysWindow (clone, hooks,
// notifications, and the frame that destroys it), per cycle, reported.
#include <benchmark/benchmark.h>

#include "Library/Core/SysWindow.h"
#include "WindowsBenchWorld.h"

namespace {

using namespace crisp;

void BM_WindowCycle(benchmark::State& state) {
  bench::World();
  SysWindow* windows = SysWindow::Instance();
  windows->OpenWindow("UI/Window/WinCycle");  // loads and caches the template
  windows->CloseWindow("UI/Window/WinCycle");
  bench::World().Step();
  for (auto _ : state) {
    windows->OpenWindow("UI/Window/WinCycle");
    windows->CloseWindow("UI/Window/WinCycle");
    bench::World().Step();
  }
  state.counters["windows_left"] = windows->WindowCount();
}
BENCHMARK(BM_WindowCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
