// SysTimer's frame update over 100,000 running timers against a plain loop of virtual step calls
// over timer records set up the same way, and against a plain loop over the same records with the
// countdown written inline (only a due timer makes a call). Times are per timer step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "Library/Core/SysTimer.h"
#include "common/Ratio.h"

namespace {

constexpr int kTimers = 100000;
constexpr float kDelta = 1.0f / 60.0f;

// Indices 0, 1000, ... 99000 get one second, so 100 of the 100,000 timers come due about every 60
// steps. The others would need some 60 billion steps.
float IntervalOf(int i) { return i % 1000 == 0 ? 1.0f : 1e9f; }

void BM_SysTimerFrame(benchmark::State& state) {
  crisp::bench::BenchEngine();
  crisp::SysTimer* sys = crisp::SysTimer::Instance();
  long fired = 0;
  long* counter = &fired;
  for (int i = 0; i < kTimers; ++i) {
    crisp::Timer::Loop(IntervalOf(i), [counter](const crisp::platform::Value&) { ++*counter; });
  }
  for (auto _ : state) sys->FrameUpdate(kDelta);
  state.SetItemsProcessed(state.iterations() * kTimers);
  benchmark::DoNotOptimize(fired);
  // The callbacks hold the address of the local fired, so the timers must go before this function
  // returns. Leftovers would also add to the load of the next run.
  sys->RemoveAllTimers();
}
BENCHMARK(BM_SysTimerFrame);

// Supplies the virtual call per step that the peer loop has to pay; the timer work behind it is
// Timer::Tick.
class Steppable {
 public:
  virtual ~Steppable() = default;
  virtual bool Step(float delta) = 0;
};

class TimerStep final : public Steppable {
 public:
  bool Step(float delta) override { return timer.Tick(delta); }
  crisp::Timer timer;
};

void BM_VirtualTimerLoop(benchmark::State& state) {
  long fired = 0;
  long* counter = &fired;
  std::vector<std::unique_ptr<TimerStep>> owned;
  std::vector<Steppable*> steps;
  for (int i = 0; i < kTimers; ++i) {
    auto step = std::make_unique<TimerStep>();
    step->timer.Setup(i, nullptr, IntervalOf(i), -1, -1, [counter](const crisp::platform::Value&) { ++*counter; },
                      {});
    // The bare pointer is taken before the move, which empties step. The object itself stays at
    // the same address, so the pointer holds for as long as owned lives.
    steps.push_back(step.get());
    owned.push_back(std::move(step));
  }
  for (auto _ : state) {
    for (Steppable* s : steps) benchmark::DoNotOptimize(s->Step(kDelta));
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_VirtualTimerLoop);

void BM_InlineTimerLoop(benchmark::State& state) {
  long fired = 0;
  long* counter = &fired;
  std::vector<std::unique_ptr<crisp::Timer>> owned;
  std::vector<crisp::Timer*> timers;
  for (int i = 0; i < kTimers; ++i) {
    auto timer = std::make_unique<crisp::Timer>();
    timer->Setup(i, nullptr, IntervalOf(i), -1, -1, [counter](const crisp::platform::Value&) { ++*counter; }, {});
    timers.push_back(timer.get());
    owned.push_back(std::move(timer));
  }
  for (auto _ : state) {
    for (crisp::Timer* t : timers) {
      // Here elapsed is the time left, counting down to zero.
      t->elapsed -= kDelta;
      // The step was already subtracted above, so Tick gets 0; passing kDelta would count the same
      // frame twice.
      if (t->elapsed <= 0) benchmark::DoNotOptimize(t->Tick(0));  // calls back, restarts the countdown
    }
    // Makes every countdown write count as observed, so the passes cannot be folded together.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_InlineTimerLoop);

const crisp::bench::Comparing kTimerInline{"timer_vs_inline_loop", "BM_SysTimerFrame", "BM_InlineTimerLoop"};
const crisp::bench::Comparing kTimer{"timer_vs_virtual", "BM_SysTimerFrame", "BM_VirtualTimerLoop"};

}  // namespace
