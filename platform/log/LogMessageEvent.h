// The subscriber list behind Debug's threaded log-message event (see Debug.h for the contract).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/log/Debug.h"

namespace crisp::platform {

class LogMessageEvent {
 public:
  static LogMessageEvent& Shared();

  LogSubscription Subscribe(LogMessageHandler handler);
  void Unsubscribe(LogSubscription subscription);

  // Hands the message to every live subscriber; returns at once when called from a handler.
  void Raise(std::string_view text, std::string_view stackTrace, LogType type);

 private:
  struct Entry {
    LogSubscription id = 0;
    LogMessageHandler handler;
    std::mutex mutex;
    std::condition_variable idle;
    bool active = true;
    int inFlight = 0;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  std::mutex mutex_;
  std::shared_ptr<const List> list_ = std::make_shared<const List>();
  LogSubscription nextId_ = 1;
};

}  // namespace crisp::platform
