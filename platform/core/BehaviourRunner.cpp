#include "platform/core/BehaviourRunner.h"

#include "platform/core/Lifecycle.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

void BehaviourRunner::Add(MonoBehaviour* b) {
  if (b->startSlot_ >= 0 || b->updateSlot_ >= 0) return;
  if (b->startCalled_) {
    AddToUpdates(b);
    return;
  }
  b->startSlot_ = std::int32_t(starting_.size());
  starting_.push_back(b);
}

void BehaviourRunner::AddToUpdates(MonoBehaviour* b) {
  b->updateSlot_ = std::int32_t(updating_.size());
  updating_.push_back(b);
}

void BehaviourRunner::Remove(MonoBehaviour* b) {
  if (b->startSlot_ >= 0) {
    // The slot is in the queue or in the batch being started; both are checked by identity.
    auto& list = size_t(b->startSlot_) < starting_.size() && starting_[size_t(b->startSlot_)] == b ? starting_ : startBatch_;
    if (size_t(b->startSlot_) < list.size() && list[size_t(b->startSlot_)] == b) list[size_t(b->startSlot_)] = nullptr;
    b->startSlot_ = -1;
  }
  if (b->updateSlot_ >= 0) {
    updating_[size_t(b->updateSlot_)] = nullptr;
    b->updateSlot_ = -1;
    ++holes_;
  }
}

void BehaviourRunner::Compact() {
  if (holes_ == 0) return;
  size_t out = 0;
  for (MonoBehaviour* b : updating_) {
    if (!b) continue;
    b->updateSlot_ = std::int32_t(out);
    updating_[out++] = b;
  }
  updating_.resize(out);
  holes_ = 0;
}

void BehaviourRunner::RunStarts() {
  // Behaviours enabled during this pass wait for the next frame's pass.
  startBatch_.clear();
  startBatch_.swap(starting_);
  for (size_t i = 0; i < startBatch_.size(); ++i) {
    MonoBehaviour* b = startBatch_[i];
    if (!b) continue;
    b->startSlot_ = -1;
    b->startCalled_ = true;
    AddToUpdates(b);
    Lifecycle::Call(b, &MonoBehaviour::Start);
  }
  startBatch_.clear();
}

void BehaviourRunner::RunUpdates() {
  Compact();
  const size_t count = updating_.size();
  for (size_t i = 0; i < count; ++i) {
    MonoBehaviour* b = updating_[i];
    if (!b) continue;
    try {
      b->Update();
    } catch (...) {
      Debug::LogException(std::current_exception(), b);
    }
  }
}

void BehaviourRunner::RunLateUpdates() {
  Compact();
  const size_t count = updating_.size();
  for (size_t i = 0; i < count; ++i) {
    MonoBehaviour* b = updating_[i];
    if (!b) continue;
    try {
      b->LateUpdate();
    } catch (...) {
      Debug::LogException(std::current_exception(), b);
    }
  }
}

}  // namespace crisp::platform
