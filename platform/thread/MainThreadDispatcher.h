// Hands actions from any thread to the main thread.
//
// Post may be called from any thread. The engine calls Drain once per frame on the main thread;
// Drain runs the actions posted before it began, in posting order. Actions posted while draining
// (also by a drained action) run at the next Drain. A failure escaping an action goes to the
// exception log and the remaining actions still run. A Drain called from a drained action does
// nothing. In steady state Drain allocates nothing.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace crisp::platform {

class MainThreadDispatcher {
 public:
  MainThreadDispatcher() = default;
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  static MainThreadDispatcher& Shared();

  void Post(std::function<void()> action);
  int Drain();  // returns how many actions ran
  size_t Pending() const;

  // The main thread is the one that captured it (the engine does at start-up; by default the first
  // thread to call Shared()).
  void CaptureMainThread() { mainThread_.store(std::this_thread::get_id()); }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_.load(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  std::atomic<std::thread::id> mainThread_{std::this_thread::get_id()};
  bool draining_ = false;  // main thread only
};

}  // namespace crisp::platform
