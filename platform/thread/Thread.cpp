/*
 * Runs one action on a thread of its own and joins it at the latest on destruction, with helpers
 * for sleeping and counting processors.
 */
#include "platform/thread/Thread.h"

#include <cassert>
#include <chrono>

#include "platform/log/Debug.h"

namespace crisp::platform {

Thread::Thread(std::function<void()> action) : action_(std::move(action)) {}

Thread::~Thread() { Join(); }

void Thread::Start() {
  assert(!started_ && "Thread::Start called twice");
  if (started_) return;
  started_ = true;
  // The lambda reads action_ through this, so the object must outlive it; an exception leaving the
  // lambda would call std::terminate.
  thread_ = std::thread([this] {
    try {
      action_();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  });
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}

void Thread::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  else std::this_thread::yield();
}

int Thread::ProcessorCount() {
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace crisp::platform
