// Base of platform operations that finish later (web requests, bundle opens, asset and scene
// loads). A routine can co_await one (by reference or std::shared_ptr); it is polled through
// isDone() once per frame, and resumed between frames as soon as the operation has completed
// when the engine's loop waits there (see Engine::Run). Main thread only, unless a derived class
// says otherwise.
#pragma once

#include <functional>
#include <vector>

namespace crisp::platform {

class AsyncOperation {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;
  virtual ~AsyncOperation() = default;

  virtual bool isDone() const { return done_; }
  // Whether Complete ran. Unlike isDone() it never polls, so it may be asked at any moment.
  bool hasCompleted() const noexcept { return done_; }
  // 0 to 1; 1 once done.
  virtual float progress() const { return done_ ? 1.0f : progress_; }

  // Runs `callback` once when the operation completes; at once when it already has.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

 protected:
  void SetProgress(float progress);
  // Marks the operation done and runs the completion callbacks (each once). Later calls do nothing.
  void Complete();

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace crisp::platform
