/*
 * Carries out the stop handshake between owner and worker: Dispose clears `running`, Loop sees
 * that after its current callback and pause and sets the event, and Dispose then joins and frees
 * the thread.
 */
#include "Library/Kit/ThreadWorker.h"

#include <exception>

#include "platform/log/Debug.h"

namespace crisp {

void ThreadWorker::Start(std::function<void()> callback_, int sleep_) {
  // The old loop must have ended before `callback` is replaced, because Loop calls it without a
  // lock.
  Dispose();
  callback = std::move(callback_);
  sleep.store(sleep_, std::memory_order_seq_cst);
  running.store(true, std::memory_order_seq_cst);
  // The event is still set from the previous run, and a later Dispose would pass its wait at once.
  synchronization.Reset();
  thread = std::make_unique<platform::Thread>([this] { Loop(); });
  thread->Start();
}

void ThreadWorker::Loop() {
  while (running.load(std::memory_order_seq_cst)) {
    try {
      callback();
    } catch (const std::exception& failure) {
      platform::Debug::LogException(failure);
    } catch (...) {
      platform::Debug::LogException(std::current_exception());
    }
    platform::Thread::Sleep(sleep.load(std::memory_order_seq_cst));
  }
  synchronization.Set();
}

void ThreadWorker::Dispose(bool /*disposing*/) {
  if (!thread) return;
  running.store(false, std::memory_order_seq_cst);
  synchronization.WaitOne();
  thread->Join();
  thread.reset();
}

}  // namespace crisp
