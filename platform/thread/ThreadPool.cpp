/*
 * Hands queued actions to a fixed set of workers through one deque, with mutex_ guarding both the
 * deque and stopping_. Queue adds an action and wakes one worker; the destructor sets the flag,
 * wakes all workers and joins them once the queue is drained.
 */
#include "platform/thread/ThreadPool.h"

#include <algorithm>

#include "platform/log/Debug.h"
#include "platform/thread/Thread.h"

namespace crisp::platform {

ThreadPool::ThreadPool(int workerCount) {
  int count = std::max(1, workerCount);
  workers_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool(std::max(2, Thread::ProcessorCount()));
  return pool;
}

void ThreadPool::Queue(std::function<void()> action) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
  }
  wake_.notify_one();
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> action;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and drained
      // Moved out so the action runs without the lock; otherwise an action calling Queue would
      // deadlock on mutex_.
      action = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      action();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
}

}  // namespace crisp::platform
