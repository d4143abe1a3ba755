// A wait object for a resumable routine whose action runs on a worker of the shared pool.
//
// Lifecycle: waiting (done false, error empty) until the action has run, then done for good
// (error empty on success, else the failure's message). Used once.
// Threads: the worker writes the error text and then publishes `done` with release; keepWaiting()
// reads it with acquire, so a reader that sees it done also sees the error. error() is meaningful
// only once keepWaiting() has returned false. The pool holds the object until the action has run,
// so the caller may drop its reference at any time; a routine awaits the shared pointer:
//   co_await FileKit::UncompressLZMAAsync(source, dest);
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/routine/Waits.h"

namespace crisp {

class WaitRunOnThread final : public platform::CustomYieldInstruction {
 public:
  // Creates the wait object and queues `action` on the shared worker pool. A failure escaping
  // the action is reported to the exception log and recorded as the error.
  static std::shared_ptr<WaitRunOnThread> Get(std::function<void()> action);

  bool keepWaiting() override { return !done.load(std::memory_order_acquire); }
  const std::string& error() const { return _error; }

 private:
  void Run(const std::function<void()>& action);

  std::string _error;
  std::atomic<bool> done{false};
};

}  // namespace crisp
