// Cost of resuming a routine that waits for the next frame, against one virtual call.
#include <benchmark/benchmark.h>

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

const crisp::bench::Comparing kRoutineResume{"routine_resume_vs_virtual", "BM_RoutineResume", "BM_VirtualCall"};

}  // namespace
