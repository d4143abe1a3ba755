// Cost of the engine's frame update per active behaviour, against a plain loop of virtual calls
// over the same objects.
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

// Sets both the size of World and the item count of each benchmark, so the two must stay tied for
// the figures to remain per behaviour.
constexpr int kBehaviours = 10000;

using crisp::bench::Spinner;

struct World {
  World() : engine(std::make_unique<ManualClock>()) {
    spinners.reserve(kBehaviours);
    for (int i = 0; i < kBehaviours; ++i) spinners.push_back(GameObject::CreateWith<Spinner>("spinner"));
    // Runs before the timed loops of both benchmarks, so neither measures the first frames and
    // both walk objects in the same settled state.
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);  // Start runs, lists settle
  }
  Engine engine;
  std::vector<Spinner*> spinners;
};

void BM_FrameUpdate(benchmark::State& state) {
  World world;
  for (auto _ : state) world.engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FrameUpdate);

void BM_VirtualUpdate(benchmark::State& state) {
  World world;
  std::vector<Spinner*>& objects = world.spinners;
  for (auto _ : state) {
    // Bypasses the engine: the same spinners are reached through the stored pointers, in creation
    // order.
    for (Spinner* s : objects) s->Update();
    // Makes the compiler assume that memory is read here, so the writes of one pass cannot be
    // merged with those of the next.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_VirtualUpdate);

const crisp::bench::Comparing kFrameUpdate{"frame_update_vs_virtual", "BM_FrameUpdate", "BM_VirtualUpdate"};

}  // namespace
