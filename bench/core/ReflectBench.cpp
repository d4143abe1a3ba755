// Calling a method by name through the type registry, against a direct call of the same method
// through a function pointer the compiler cannot see through, and against the plain by-name
// dispatch a program would write itself: the object's dynamic type to a map of method names to
// std::function over std::any arguments and result.
#include <benchmark/benchmark.h>

#include <any>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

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

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using AnyMethod = std::function<std::any(void* self, std::span<const std::any> args)>;
using MethodsByName = std::unordered_map<std::string, AnyMethod, NameHash, std::equal_to<>>;

// Every class lists its inherited methods too, as the registry's lookup cache does.
std::unordered_map<std::type_index, MethodsByName> MakeAnyMap() {
  AnyMethod add = [](void* self, std::span<const std::any> args) -> std::any {
    return static_cast<Counter*>(self)->Add(std::any_cast<int>(args[0]));
  };
  MethodsByName methods;
  for (const char* name : {"Add", "AddAgain", "OnNotify", "MsgOnSetLoadingProgress"}) methods.emplace(name, add);
  return {{std::type_index(typeid(Counter)), methods}, {std::type_index(typeid(DerivedCounter)), methods}};
}

void BM_AnyMapCall(benchmark::State& state) {
  const auto types = MakeAnyMap();
  DerivedCounter counter;
  Counter* target = &counter;
  const std::any args[] = {1};
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    std::any result;
    auto type = types.find(std::type_index(typeid(*target)));
    if (type != types.end()) {
      auto method = type->second.find(std::string_view("Add"));
      if (method != type->second.end()) result = method->second(target, args);
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnyMapCall);

static const crisp::bench::Comparing kReflectAny{"reflect_invoke_vs_anymap", "BM_ReflectCall", "BM_AnyMapCall"};
static const crisp::bench::Comparing kReflect{"reflect_invoke_vs_direct", "BM_ReflectCall", "BM_DirectCall"};

}  // namespace
