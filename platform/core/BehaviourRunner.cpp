/*
 * Moves behaviours from the start queue into the update lists and calls their hooks. Add puts a
 * new behaviour in starting_; RunStarts swaps that queue into startBatch_, calls Start and lists
 * the behaviour for the hooks it is still taken to define. Each behaviour stores its own index per
 * list, -1 for not listed, so removal needs no search.
 */
#include "platform/core/BehaviourRunner.h"

#include "platform/core/Lifecycle.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

void BehaviourRunner::List::Add(MonoBehaviour* b, std::int32_t& slot) {
  slot = std::int32_t(items.size());
  items.push_back(b);
}

void BehaviourRunner::List::Remove(std::int32_t& slot) {
  if (slot < 0) return;
  // Nulled rather than erased, so the other behaviours' slots and a loop in progress stay valid.
  items[size_t(slot)] = nullptr;
  slot = -1;
  ++holes;
}

// Closes the holes in order and rewrites the slots: [A, null, C] becomes [A, C], with C's slot
// going from 2 to 1. It must not run while the list is being looped over.
void BehaviourRunner::List::Compact(std::int32_t MonoBehaviour::*slot) {
  if (holes == 0) return;
  size_t out = 0;
  for (MonoBehaviour* b : items) {
    if (!b) continue;
    b->*slot = std::int32_t(out);
    items[out++] = b;
  }
  items.resize(out);
  holes = 0;
}

void BehaviourRunner::Add(MonoBehaviour* b) {
  // A behaviour that already waits or is listed is not added twice.
  if (b->startSlot_ >= 0 || b->updateSlot_ >= 0 || b->lateUpdateSlot_ >= 0) return;
  if (b->startCalled_) {
    AddToUpdates(b);
    return;
  }
  b->startSlot_ = std::int32_t(starting_.size());
  starting_.push_back(b);
}

void BehaviourRunner::AddToUpdates(MonoBehaviour* b) {
  if (b->definesUpdate_ && b->updateSlot_ < 0) updates_.Add(b, b->updateSlot_);
  if (b->definesLateUpdate_ && b->lateUpdateSlot_ < 0) lateUpdates_.Add(b, b->lateUpdateSlot_);
}

void BehaviourRunner::Remove(MonoBehaviour* b) {
  if (b->startSlot_ >= 0) {
    // The slot is in the queue or in the batch being started; both are checked by identity.
    const size_t slot = size_t(b->startSlot_);
    if (slot < starting_.size() && starting_[slot] == b) starting_[slot] = nullptr;
    if (slot < startBatch_.size() && startBatch_[slot] == b) startBatch_[slot] = nullptr;
    b->startSlot_ = -1;
  }
  updates_.Remove(b->updateSlot_);
  lateUpdates_.Remove(b->lateUpdateSlot_);
}

void BehaviourRunner::DropUpdate(MonoBehaviour* b) { updates_.Remove(b->updateSlot_); }

void BehaviourRunner::DropLateUpdate(MonoBehaviour* b) { lateUpdates_.Remove(b->lateUpdateSlot_); }

void BehaviourRunner::RunStarts() {
  // Behaviours enabled during this pass wait for the next frame's pass.
  startBatch_.clear();
  startBatch_.swap(starting_);
  for (size_t i = 0; i < startBatch_.size(); ++i) {
    MonoBehaviour* b = startBatch_[i];
    if (!b) continue;
    // Slot, flag and list membership are settled before Start runs, so a Start that disables its
    // own behaviour has it taken off the update lists by Remove.
    b->startSlot_ = -1;
    b->startCalled_ = true;
    AddToUpdates(b);
    Lifecycle::Call(b, &MonoBehaviour::Start);
  }
  startBatch_.clear();
}

template <void (MonoBehaviour::*Hook)(), std::int32_t MonoBehaviour::*Slot>
void BehaviourRunner::Run(List& list) {
  list.Compact(Slot);
  // Fixed before the loop, so behaviours added by a hook wait for the next run. Items are read by
  // index because an addition may reallocate the vector.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    MonoBehaviour* b = list.items[i];
    if (!b) continue;
    try {
      (b->*Hook)();
    } catch (...) {
      // An exception is logged against its behaviour, and the rest of the list still runs.
      Debug::LogException(std::current_exception(), b);
    }
  }
}

void BehaviourRunner::RunUpdates() {
  Run<&MonoBehaviour::Update, &MonoBehaviour::updateSlot_>(updates_);
}

void BehaviourRunner::RunLateUpdates() {
  Run<&MonoBehaviour::LateUpdate, &MonoBehaviour::lateUpdateSlot_>(lateUpdates_);
}

}  // namespace crisp::platform
