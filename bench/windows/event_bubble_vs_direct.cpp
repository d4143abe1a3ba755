// A widget event climbing three views to the window's handler by name (OnEvent with the widget's
// scene object), against the same handler called directly through a member function pointer.
#include <benchmark/benchmark.h>

#include "Library/View/ViewGameObject.h"
#include "Library/View/ViewHandlers.h"
#include "Library/View/ViewWindow.h"
#include "WindowsBenchWorld.h"
#include "common/Ratio.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Reflect.h"

namespace {

using namespace crisp;

class WinBubble : public ViewWindow {
 public:
  // Storing through DoNotOptimize keeps the handler's work from being removed, at the same cost in
  // both benchmarks.
  void OnButtonClickSure(platform::GameObject* go) { benchmark::DoNotOptimize(last = go); }
  platform::GameObject* last = nullptr;
};

// The world comes first because it registers the framework types; the window's type and handler
// are registered before any object is created.
struct Chain {
  Chain() {
    bench::World();
    platform::Reflect<WinBubble>("WinBubble").Base<ViewWindow>();
    ViewHandlers<WinBubble>().Base<ViewWindow>().Event<&WinBubble::OnButtonClickSure>("OnButtonClickSure");
    window = platform::GameObject::CreateWith<WinBubble>("Window");
    platform::Transform* parent = window->transform();
    ViewBase* view = nullptr;
    for (int i = 0; i < 3; ++i) {  // list, item, button: three views below the window
      auto* go = platform::GameObject::Create("View" + std::to_string(i));
      go->transform()->SetParent(parent, false);
      view = go->AddComponent<ViewGameObject>();
      parent = go->transform();
    }
    // After the loop this is the deepest view, so an event sent from it has the longest climb.
    leaf = view;
    leaf->OnEvent("OnButtonClickSure", {platform::Value(leaf->gameObject())});  // warm the caches
  }
  WinBubble* window = nullptr;
  ViewBase* leaf = nullptr;
};

Chain& Shared() {
  // Built on first use and shared, before either timing loop begins.
  static Chain chain;
  return chain;
}

void BM_EventBubbleByName(benchmark::State& state) {
  Chain& c = Shared();
  platform::GameObject* go = c.leaf->gameObject();
  for (auto _ : state) {
    c.leaf->OnEvent("OnButtonClickSure", {platform::Value(go)});
  }
}
BENCHMARK(BM_EventBubbleByName);

void BM_EventDirectCall(benchmark::State& state) {
  Chain& c = Shared();
  platform::GameObject* go = c.leaf->gameObject();
  void (WinBubble::*handler)(platform::GameObject*) = &WinBubble::OnButtonClickSure;
  // Hides the pointer's value, so the compiler cannot turn the call below into a direct or inlined
  // one.
  benchmark::DoNotOptimize(handler);
  for (auto _ : state) {
    WinBubble* target = c.window;
    // The target is hidden again on every pass for the same reason.
    benchmark::DoNotOptimize(target);
    (target->*handler)(go);
  }
}
BENCHMARK(BM_EventDirectCall);

// The comma expression yields true, which lets Compare run during static initialisation, before
// main. Both names must match the registered benchmarks.
const bool compared = (bench::Compare("event_bubble_vs_direct", "BM_EventBubbleByName", "BM_EventDirectCall"), true);

}  // namespace
