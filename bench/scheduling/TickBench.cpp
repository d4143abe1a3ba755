// SysTick's frame update over 100,000 running loop ticks against a plain loop of virtual OnTick
// calls over the same tick objects. Times are per tick step.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchEngine.h"
#include "Library/Core/Ticks.h"
#include "common/Ratio.h"

namespace {

constexpr int kTicks = 100000;
constexpr float kDelta = 1.0f / 60.0f;

void BM_SysTickFrame(benchmark::State& state) {
  crisp::bench::BenchEngine();
  crisp::SysTick* sys = crisp::SysTick::Instance();
  long fired = 0;
  long* counter = &fired;
  // Every 1000th tick fires about once a second, the rest never within the run.
  for (int i = 0; i < kTicks; ++i) {
    crisp::Tick::Loop(i % 1000 == 0 ? 1.0f : 1e9f, [counter](const crisp::platform::Value&) { ++*counter; });
  }
  for (auto _ : state) sys->FrameUpdate(kDelta);
  state.SetItemsProcessed(state.iterations() * kTicks);
  benchmark::DoNotOptimize(fired);
  sys->RemoveAllTicks();
}
BENCHMARK(BM_SysTickFrame);

void BM_VirtualTickLoop(benchmark::State& state) {
  crisp::bench::BenchEngine();
  long fired = 0;
  long* counter = &fired;
  std::vector<crisp::Tick*> ticks;
  for (int i = 0; i < kTicks; ++i) {
    crisp::Tick* tick = crisp::TickLoop::Get(i % 1000 == 0 ? 1.0f : 1e9f,
                                             [counter](const crisp::platform::Value&) { ++*counter; }, {});
    tick->OnEnter();
    ticks.push_back(tick);
  }
  for (auto _ : state) {
    for (crisp::Tick* tick : ticks) benchmark::DoNotOptimize(tick->OnTick(kDelta));
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
  benchmark::DoNotOptimize(fired);
  for (crisp::Tick* tick : ticks) tick->Dispose();
}
BENCHMARK(BM_VirtualTickLoop);

const crisp::bench::Comparing kTick{"tick_vs_virtual", "BM_SysTickFrame", "BM_VirtualTickLoop"};

}  // namespace
