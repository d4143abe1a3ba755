// The engine's frame update over 10,000 behaviours of four classes in shuffled order (the way a
// scene grows over time), against the same plain loop of virtual Update calls over the same
// objects in the same order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "CoreBenchObjects.h"
#include "common/Ratio.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"

namespace {

using namespace crisp::platform;
using namespace crisp::bench;

constexpr int kBehaviours = 10000;

struct MixedWorld {
  MixedWorld() : engine(std::make_unique<ManualClock>()) {
    std::vector<int> kinds(kBehaviours);
    for (int i = 0; i < kBehaviours; ++i) kinds[i] = i % 4;
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(2026));
    behaviours.reserve(kBehaviours);
    for (int kind : kinds) behaviours.push_back(Make(kind));
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);  // Start runs, lists settle
  }
  static MonoBehaviour* Make(int kind) {
    switch (kind) {
      case 0:
        return GameObject::CreateWith<Walker>("walker");
      case 1:
        return GameObject::CreateWith<Blinker>("blinker");
      case 2:
        return GameObject::CreateWith<Counter>("counter");
      default:
        return GameObject::CreateWith<Ager>("ager");
    }
  }
  Engine engine;
  std::vector<MonoBehaviour*> behaviours;
};

// Update is protected on MonoBehaviour; the plain loop calls it as the engine's base class would.
struct UpdateCaller : MonoBehaviour {
  static void Call(MonoBehaviour* b) { (b->*&UpdateCaller::Update)(); }
};

void BM_FrameUpdateMixed(benchmark::State& state) {
  MixedWorld world;
  for (auto _ : state) world.engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FrameUpdateMixed);

void BM_VirtualUpdateMixed(benchmark::State& state) {
  MixedWorld world;
  std::vector<MonoBehaviour*>& objects = world.behaviours;
  for (auto _ : state) {
    for (MonoBehaviour* b : objects) UpdateCaller::Call(b);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_VirtualUpdateMixed);

const crisp::bench::Comparing kMixed{"frame_update_mixed_vs_virtual", "BM_FrameUpdateMixed", "BM_VirtualUpdateMixed"};

}  // namespace
