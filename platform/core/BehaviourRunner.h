// The per-frame lists of behaviours: those waiting for Start and those receiving Update and
// LateUpdate. Membership follows "active and enabled" exactly, so the frame loop calls hooks
// without re-checking state. Main thread only; removal during a loop leaves a hole that is
// compacted before the next loop, so no behaviour is skipped or called twice.
#pragma once

#include <cstddef>
#include <vector>

namespace crisp::platform {

class MonoBehaviour;

class BehaviourRunner {
 public:
  // Became active and enabled: queued for Start, or straight into the update list once started.
  void Add(MonoBehaviour* behaviour);
  // No longer active and enabled (or destroyed).
  void Remove(MonoBehaviour* behaviour);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();

  std::size_t updatingCount() const { return updating_.size() - holes_; }
  // Every live behaviour in the update list (for the application-quit hook).
  template <class F>
  void ForEachUpdating(F&& f) const {
    for (MonoBehaviour* b : updating_)
      if (b) f(b);
  }

 private:
  void Compact();
  void AddToUpdates(MonoBehaviour* behaviour);

  std::vector<MonoBehaviour*> starting_, startBatch_;
  std::vector<MonoBehaviour*> updating_;
  std::size_t holes_ = 0;
};

}  // namespace crisp::platform
