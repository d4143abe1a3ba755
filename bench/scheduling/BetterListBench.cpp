// Add/clear cycles of 1000 pointers: BetterList<T*> against std::vector<T*>, both warm. Times are
// per added element.
//
// Both append loops are a handful of instructions, so where the compiler happens to place them
// (across a 64-byte fetch line or not) can change their speed by half. Aligning the loops of this
// file gives both sides the same placement, whatever the code around them.
#pragma GCC optimize("align-loops=64")

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchEngine.h"
#include "Library/Core/BetterList.h"
#include "common/Ratio.h"

namespace {

constexpr int kElements = 1000;

struct Entry {
  int value = 0;
};

void BM_BetterListAddClear(benchmark::State& state) {
  crisp::bench::BenchEngine();
  std::vector<Entry> entries(kElements);
  crisp::BetterList<Entry*> list;
  for (auto _ : state) {
    for (Entry& e : entries) list.Add(&e);
    benchmark::DoNotOptimize(list.Buffer());
    list.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
  list.Release();
}
BENCHMARK(BM_BetterListAddClear);

void BM_VectorAddClear(benchmark::State& state) {
  std::vector<Entry> entries(kElements);
  std::vector<Entry*> list;
  for (auto _ : state) {
    for (Entry& e : entries) list.push_back(&e);
    benchmark::DoNotOptimize(list.data());
    list.clear();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_VectorAddClear);

const crisp::bench::Comparing kList{"betterlist_vs_vector", "BM_BetterListAddClear", "BM_VectorAddClear"};

}  // namespace
