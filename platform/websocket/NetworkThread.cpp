#include "platform/websocket/NetworkThread.h"

#include "platform/log/Debug.h"
#include "platform/thread/MainThreadDispatcher.h"

namespace crisp::platform {

NetworkThread& NetworkThread::Shared() {
  // Sessions post their events to the dispatcher until this thread stops, so the dispatcher must
  // be constructed first and thereby destroyed after it.
  MainThreadDispatcher::Shared();
  static NetworkThread thread;
  return thread;
}

NetworkThread::NetworkThread() : work_(boost::asio::make_work_guard(context_)) {
  thread_ = std::thread([this] {
    for (;;) {
      try {
        context_.run();
        return;
      } catch (...) {
        Debug::LogException(std::current_exception());
      }
    }
  });
}

NetworkThread::~NetworkThread() {
  work_.reset();
  context_.stop();
  thread_.join();
}

}  // namespace crisp::platform
