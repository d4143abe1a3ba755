// The platform log: every diagnostic message of the process passes through here.
//
// Threads: every function may be called from any thread. A message is written to the console sink
// (stderr, one locked write per message so lines of different threads never mix) and then handed
// to every subscriber of the threaded log-message event, on the thread that logged it.
//
// Subscribers: a handler receives (text, stack trace, level); the views are valid only during the
// call. Handlers of one message run one after another in subscription order. A message logged from
// inside a handler reaches the console but is not handed to the handlers again (that would recurse).
// `UnsubscribeLogMessage` returns only after no other thread is still inside that handler, so the
// handler's captures may be released right after it (unsubscribing from inside the handler itself
// is allowed and does not wait for the current call).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/log/LogType.h"

namespace crisp::platform {

class Object;  // defined by the engine core; a context object is only named, never owned

using LogMessageHandler = std::function<void(std::string_view text, std::string_view stackTrace, LogType type)>;
using LogSubscription = std::uint64_t;  // 0 is never a valid subscription

class Debug {
 public:
  Debug() = delete;

  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text, const Object* context = nullptr);
  static void LogAssertion(std::string_view text, const Object* context = nullptr);

  // The exception log. A caught failure is logged as "<type>: <what>" at level Exception; a plain
  // message is logged as given. The stack trace is the one of the logging call.
  static void LogException(const std::exception& failure, const Object* context = nullptr);
  static void LogException(std::exception_ptr failure, const Object* context = nullptr);
  static void LogExceptionMessage(std::string_view message, const Object* context = nullptr);

  // Logs at any level; the stack trace is captured for Error, Assert and Exception.
  static void Write(LogType type, std::string_view text, const Object* context = nullptr);

  // The threaded log-message event.
  static LogSubscription SubscribeLogMessage(LogMessageHandler handler);
  static void UnsubscribeLogMessage(LogSubscription subscription);

  // The console sink is on by default; tests and the shipped application may switch it off.
  static void SetConsoleEnabled(bool enabled) noexcept;
  static bool ConsoleEnabled() noexcept;

  // Names a context object in console lines; the engine core installs it (Object is its type).
  using ContextDescriber = std::string (*)(const Object* context);
  static void SetContextDescriber(ContextDescriber describer) noexcept;

  // "<type>: <what>" for a caught failure, as LogException writes it.
  static std::string ExceptionText(const std::exception& failure);
};

}  // namespace crisp::platform
