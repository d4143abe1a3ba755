/*
 * Queues an action on the shared pool and turns its outcome into a finished flag and an error
 * text, letting no exception reach the pool's worker.
 */
#include "Library/Kit/WaitRunOnThread.h"

#include <exception>

#include "platform/log/Debug.h"
#include "platform/thread/ThreadPool.h"

namespace crisp {

std::shared_ptr<WaitRunOnThread> WaitRunOnThread::Get(std::function<void()> action) {
  auto wait = std::make_shared<WaitRunOnThread>();
  platform::ThreadPool::Shared().Queue([wait, action = std::move(action)] { wait->Run(action); });
  return wait;
}

void WaitRunOnThread::Run(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    platform::Debug::LogException(failure);
    _error = failure.what();
  } catch (...) {
    platform::Debug::LogExceptionMessage("unknown exception");
    _error = "unknown exception";
  }
  // Reached after a failure too, since a routine awaiting this object would otherwise never
  // resume.
  done.store(true, std::memory_order_release);
}

}  // namespace crisp
