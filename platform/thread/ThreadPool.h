// A pool of worker threads serving one queue of actions, first in first out.
//
// Threads: Queue may be called from any thread, including from a queued action. Actions run on the
// workers in no fixed order between workers; a failure escaping an action goes to the exception
// log and the worker carries on. The destructor runs every action already queued, then joins.
// `Shared()` is the process-wide pool (Thread::ProcessorCount() workers, at least 2), created on
// first use and stopped at process exit.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace crisp::platform {

class ThreadPool {
 public:
  explicit ThreadPool(int workerCount);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  static ThreadPool& Shared();

  void Queue(std::function<void()> action);
  int WorkerCount() const { return static_cast<int>(workers_.size()); }

 private:
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace crisp::platform
