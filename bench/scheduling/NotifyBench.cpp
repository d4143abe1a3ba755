// Delivery on a channel of 10 observers: SysNotify (publish a pooled record, deliver, dispose)
// against a plain loop of virtual calls, against boost::signals2 with 10 slots and against a vector
// of 10 std::function with the same pooled record (made, delivered, disposed). Times are per
// observer call.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <vector>

#include "BenchEngine.h"
#include "CountingObserver.h"
#include "Library/Core/SysNotify.h"
#include "common/Ratio.h"

namespace {

// Each pass over the observers counts as 10 items, which turns the time per iteration into time
// per call.
constexpr int kObservers = 10;
constexpr std::int64_t kChannel = crisp::SysNotify::NotifyIdSystem;

using crisp::bench::CountingObserver;

std::vector<CountingObserver*> MakeObservers() {
  std::vector<CountingObserver*> observers;
  for (int i = 0; i < kObservers; ++i) observers.push_back(new CountingObserver());
  return observers;
}

void BM_Notify(benchmark::State& state) {
  // The engine must exist before Instance() is asked for, because the services live on its scene
  // objects.
  crisp::bench::BenchEngine();
  crisp::SysNotify* bus = crisp::SysNotify::Instance();
  std::vector<CountingObserver*> observers = MakeObservers();
  for (CountingObserver* o : observers) bus->AddObserver(kChannel, o);
  for (auto _ : state) bus->Notify(kChannel, "MsgOnSetLoadingProgress");
  state.SetItemsProcessed(state.iterations() * kObservers);
  // The bus outlives this function, and the library may call the function several times. Observers
  // left on the channel would make the next run deliver to 20 while still counting 10.
  for (CountingObserver* o : observers) bus->RemoveObserver(kChannel, o);
}
BENCHMARK(BM_Notify);

void BM_VirtualLoop(benchmark::State& state) {
  std::vector<CountingObserver*> owned = MakeObservers();
  // Calls go through base pointers, so the loop makes the same kind of virtual call as the bus.
  std::vector<crisp::IObserver*> observers(owned.begin(), owned.end());
  // One record serves the whole run, so making and disposing it stays out of this time.
  crisp::NotifyMessage* message = crisp::NotifyMessage::Create("MsgOnSetLoadingProgress");
  for (auto _ : state) {
    for (crisp::IObserver* o : observers) o->OnNotify(message);
    // Forces the observers' writes to be treated as visible, so the compiler cannot merge the
    // counts of several iterations.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObservers);
  message->Dispose();
}
BENCHMARK(BM_VirtualLoop);

void BM_Signals2(benchmark::State& state) {
  std::vector<CountingObserver*> observers = MakeObservers();
  boost::signals2::signal<void(crisp::NotifyMessage*)> signal;
  // The pointer is captured by value: the slot outlives the loop variable o.
  for (CountingObserver* o : observers) signal.connect([o](crisp::NotifyMessage* m) { o->OnNotify(m); });
  crisp::NotifyMessage* message = crisp::NotifyMessage::Create("MsgOnSetLoadingProgress");
  for (auto _ : state) signal(message);
  state.SetItemsProcessed(state.iterations() * kObservers);
  message->Dispose();
}
BENCHMARK(BM_Signals2);

void BM_FunctionVector(benchmark::State& state) {
  std::vector<CountingObserver*> observers = MakeObservers();
  std::vector<std::function<void(crisp::NotifyMessage*)>> slots;
  for (CountingObserver* o : observers) slots.emplace_back([o](crisp::NotifyMessage* m) { o->OnNotify(m); });
  for (auto _ : state) {
    crisp::NotifyMessage* message = crisp::NotifyMessage::Create("MsgOnSetLoadingProgress");
    for (auto& slot : slots) slot(message);
    // Disposal waits until the last slot has run, since all ten receive this same pointer.
    message->Dispose();
  }
  state.SetItemsProcessed(state.iterations() * kObservers);
}
BENCHMARK(BM_FunctionVector);

// The strings must match the names BENCHMARK registers, so renaming a function means changing them
// here too.
const crisp::bench::Comparing kFunctions{"notify_vs_function_vector", "BM_Notify", "BM_FunctionVector"};
const crisp::bench::Comparing kVirtual{"notify_vs_virtual", "BM_Notify", "BM_VirtualLoop"};
const crisp::bench::Comparing kSignals{"notify_vs_signals2", "BM_Notify", "BM_Signals2"};

}  // namespace
