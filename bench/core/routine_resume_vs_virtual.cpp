// Cost of resuming a routine that waits for the next frame, against one virtual call and against
// resuming a bare C++ coroutine handle (the floor of any coroutine scheduler).
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "CoreBenchObjects.h"
#include "common/Ratio.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"

namespace {

using namespace crisp::platform;

constexpr int kRoutines = 10000;

class Owner : public MonoBehaviour {};

Routine EveryFrame(long* resumes) {
  for (;;) {
    co_await WaitForNextFrame{};
    ++*resumes;
  }
}

void BM_RoutineResume(benchmark::State& state) {
  Engine engine(std::make_unique<ManualClock>());
  auto* owner = GameObject::CreateWith<Owner>("owner");
  long resumes = 0;
  for (int i = 0; i < kRoutines; ++i) owner->StartCoroutine(EveryFrame(&resumes));
  for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  for (auto _ : state) engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kRoutines);
  benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_RoutineResume);

using crisp::bench::Callee;
using crisp::bench::Counting;

void BM_VirtualCall(benchmark::State& state) {
  std::vector<std::unique_ptr<Callee>> callees;
  for (int i = 0; i < kRoutines; ++i) callees.push_back(std::make_unique<Counting>());
  for (auto _ : state) {
    for (auto& c : callees) c->Call();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_VirtualCall);

// The smallest coroutine there is: suspends at every await, resumed by a plain loop over handles.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareEveryFrame(long* resumes) {
  for (;;) {
    co_await std::suspend_always{};
    ++*resumes;
  }
}

void BM_BareCoroutineResume(benchmark::State& state) {
  long resumes = 0;
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < kRoutines; ++i) {
    handles.push_back(BareEveryFrame(&resumes).handle);
    handles.back().resume();  // runs to its first await, as a started routine does
  }
  for (auto _ : state) {
    for (std::coroutine_handle<> h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRoutines);
  benchmark::DoNotOptimize(resumes);
  for (std::coroutine_handle<> h : handles) h.destroy();
}
BENCHMARK(BM_BareCoroutineResume);

const crisp::bench::Comparing kRoutineResume{"routine_resume_vs_virtual", "BM_RoutineResume", "BM_VirtualCall"};
const crisp::bench::Comparing kRoutineCoroutine{"routine_resume_vs_coroutine", "BM_RoutineResume",
                                                "BM_BareCoroutineResume"};

}  // namespace
