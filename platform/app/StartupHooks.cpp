/*
 * Keeps the hooks of all phases in one list, in registration order, and marks each as it runs so
 * that a repeated Run skips it.
 */
#include "platform/app/StartupHooks.h"

#include <algorithm>

#include "platform/log/Debug.h"

namespace crisp::platform {
namespace {

struct Hook {
  StartupPhase phase;
  std::string name;
  std::function<void()> run;
  bool ran = false;
};

std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

}  // namespace

void StartupHooks::Register(StartupPhase phase, std::string name, std::function<void()> hook) {
  auto& hooks = Hooks();
  bool known = std::any_of(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.phase == phase && h.name == name; });
  if (!known) hooks.push_back({phase, std::move(name), std::move(hook)});
}

std::vector<std::string> StartupHooks::Run(StartupPhase phase) {
  std::vector<std::string> ran;
  // By index: a hook may register further hooks, which may move the storage.
  for (size_t i = 0; i < Hooks().size(); ++i) {
    if (Hooks()[i].phase != phase || Hooks()[i].ran) continue;
    // Marked before the call, so a hook that runs its own phase again is not re-entered, and one
    // that throws is not retried.
    Hooks()[i].ran = true;
    // A copy, because a registration made by the hook may move the list and destroy the function
    // while it executes.
    auto run = Hooks()[i].run;
    // Recorded before the call, so failed hooks are reported too.
    ran.push_back(Hooks()[i].name);
    try {
      run();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
  return ran;
}

std::vector<std::string> StartupHooks::Registered(StartupPhase phase) {
  std::vector<std::string> names;
  for (const Hook& h : Hooks()) {
    if (h.phase == phase) names.push_back(h.name);
  }
  return names;
}

void StartupHooks::Reset() { Hooks().clear(); }

}  // namespace crisp::platform
