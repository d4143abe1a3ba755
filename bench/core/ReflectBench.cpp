// Calling a method by name through the type registry, against a direct call of the same method
// through a function pointer the compiler cannot see through.
#include <benchmark/benchmark.h>

#include "Library/Kit/ReflectionKit.h"
#include "common/Ratio.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/Reflect.h"

namespace {

using crisp::platform::Value;

class Counter {
 public:
  virtual ~Counter() = default;
  int Add(int step) {
    total += step;
    return total;
  }
  int total = 0;
};

class DerivedCounter : public Counter {};

int AddThroughPointer(Counter* counter, int step) { return counter->Add(step); }

void RegisterTypes() {
  crisp::platform::Reflect<Counter>("Counter")
      .Method<&Counter::Add>("Add")
      // Neighbours in the same table, so the lookup is not a lone entry.
      .Method<&Counter::Add>("AddAgain")
      .Method<&Counter::Add>("OnNotify")
      .Method<&Counter::Add>("MsgOnSetLoadingProgress");
  crisp::platform::Reflect<DerivedCounter>("DerivedCounter").Base<Counter>();
}

void BM_DirectCall(benchmark::State& state) {
  DerivedCounter counter;
  int (*call)(Counter*, int) = &AddThroughPointer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(call);
    benchmark::DoNotOptimize(call(&counter, 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectCall);

// The dispatch of the framework: object of unknown class, method name, type-erased argument and
// result, failures guarded (ReflectionKit.Call).
void BM_ReflectCall(benchmark::State& state) {
  RegisterTypes();
  DerivedCounter counter;
  Counter* target = &counter;
  const Value args[] = {1};
  for (auto _ : state) {
    Value result = crisp::ReflectionKit::Call(target, "Add", args);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReflectCall);

// The raw registry call on a known type: one name lookup (inherited member, cached) and the call.
void BM_TypeInvoke(benchmark::State& state) {
  RegisterTypes();
  DerivedCounter counter;
  const crisp::platform::Type& type = *crisp::platform::TypeRegistry::Instance().Find<DerivedCounter>();
  const Value args[] = {1};
  for (auto _ : state) {
    Value result = type.Invoke(&counter, "Add", args);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeInvoke);

static const crisp::bench::Comparing kReflect{"reflect_invoke_vs_direct", "BM_ReflectCall", "BM_DirectCall"};

}  // namespace
