// Runs a callback again and again on a dedicated thread, `sleep` milliseconds apart, until
// disposed. A failure of the callback goes to the exception log and the loop goes on.
//
// Threads: Start and Dispose belong to the owning thread and must not be called from the
// callback (Dispose waits for the loop to end: at most one callback run plus one sleep). The
// destructor disposes. `running` and `sleep` are read and written with full barriers, so
// SetSleep takes effect from the next pause.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/thread/ManualResetEvent.h"
#include "platform/thread/Thread.h"

namespace crisp {

class ThreadWorker {
 public:
  ThreadWorker() = default;
  ThreadWorker(const ThreadWorker&) = delete;
  ThreadWorker& operator=(const ThreadWorker&) = delete;
  virtual ~ThreadWorker() { Dispose(false); }

  // Disposes a previous run (waiting for its thread), then starts a new one.
  void Start(std::function<void()> callback, int sleep);
  virtual void Dispose() { Dispose(true); }

  bool IsRunning() const { return running.load(std::memory_order_seq_cst); }
  void SetSleep(int milliseconds) { sleep.store(milliseconds, std::memory_order_seq_cst); }

 protected:
  virtual void Dispose(bool disposing);

 private:
  void Loop();

  std::unique_ptr<platform::Thread> thread;
  platform::ManualResetEvent synchronization{false};
  std::function<void()> callback;
  std::atomic<bool> running{false};
  std::atomic<int> sleep{0};
};

}  // namespace crisp
