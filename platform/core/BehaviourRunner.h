// The per-frame lists of behaviours: those waiting for Start, those receiving Update and those
// receiving LateUpdate. Membership follows "active and enabled" exactly, so the frame loop calls
// hooks without re-checking state. A behaviour whose base (empty) Update or LateUpdate runs once
// is taken off that list for good, so hooks a class does not define cost nothing per frame.
// Main thread only; removal during a loop leaves a hole that is compacted before the next loop,
// so no behaviour is skipped or called twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace crisp::platform {

class MonoBehaviour;

class BehaviourRunner {
 public:
  // Became active and enabled: queued for Start, or straight into the update list once started.
  void Add(MonoBehaviour* behaviour);
  // No longer active and enabled (or destroyed).
  void Remove(MonoBehaviour* behaviour);

  // The behaviour's class does not define the hook (its base version ran).
  void DropUpdate(MonoBehaviour* behaviour);
  void DropLateUpdate(MonoBehaviour* behaviour);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();

  std::size_t updatingCount() const { return updates_.items.size() - updates_.holes; }
  std::size_t lateUpdatingCount() const { return lateUpdates_.items.size() - lateUpdates_.holes; }

 private:
  struct List {
    std::vector<MonoBehaviour*> items;
    std::size_t holes = 0;
    void Add(MonoBehaviour* b, std::int32_t& slot);
    void Remove(std::int32_t& slot);
    void Compact(std::int32_t MonoBehaviour::*slot);
  };
  template <void (MonoBehaviour::*Hook)(), std::int32_t MonoBehaviour::*Slot>
  void Run(List& list);
  void AddToUpdates(MonoBehaviour* behaviour);

  std::vector<MonoBehaviour*> starting_, startBatch_;
  List updates_, lateUpdates_;
};

}  // namespace crisp::platform
