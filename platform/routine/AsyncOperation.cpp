/*
 * Tracks an operation's progress and completion, storing callbacks until Complete runs them; those
 * registered later run inside OnCompleted.
 */
#include "platform/routine/AsyncOperation.h"

#include <utility>

#include "platform/log/Debug.h"

namespace crisp::platform {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AsyncOperation::SetProgress(float progress) {
  progress_ = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
}

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1;
  // With done_ already set, a callback that registers another runs it immediately and leaves this
  // list unchanged while it is walked.
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& callback : callbacks) {
    try {
      callback(*this);
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
}

}  // namespace crisp::platform
