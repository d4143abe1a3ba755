/*
 * Formats log messages, writes them to stderr and passes them on to subscribers. The public
 * logging functions funnel into Emit, which captures a stack trace for the levels that carry one,
 * calls WriteConsole and then raises the shared LogMessageEvent. The console switch and the
 * context describer are atomics, so they can change while other threads log. The switch affects
 * stderr alone; subscribers still get the message.
 */
#include "platform/log/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/log/LogMessageEvent.h"
#include "platform/log/StackTrace.h"

namespace crisp::platform {
namespace {

std::atomic<bool> gConsoleEnabled{true};
std::atomic<Debug::ContextDescriber> gDescriber{nullptr};

// Allocated once and never freed, so logging from static destructors still finds a live mutex.
std::mutex& ConsoleMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

// The line is complete before the lock is taken, so the describer runs unlocked and the mutex
// covers just the write. An error "disk full" starts as "Error: disk full", while level Log gets
// no prefix.
void WriteConsole(LogType type, std::string_view text, std::string_view stackTrace, const Object* context) {
  if (!gConsoleEnabled.load(std::memory_order_relaxed)) return;
  std::string line;
  if (type != LogType::Log) {
    line += LogTypeName(type);
    line += ": ";
  }
  line += text;
  if (context != nullptr) {
    // Loaded once, so the pointer tested is the one called; until a describer is installed the
    // context is left out.
    if (auto describe = gDescriber.load(std::memory_order_acquire)) {
      line += " (context: ";
      line += describe(context);
      line += ')';
    }
  }
  line += '\n';
  if (!stackTrace.empty()) {
    line += stackTrace;
    line += '\n';
  }
  std::lock_guard lock(ConsoleMutex());
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Emit(LogType type, std::string_view text, const Object* context) {
  // The trace starts at whoever logged, not inside the log.
  std::string stackTrace =
      LogTypeHasStackTrace(type)
          ? CaptureStackTrace({"crisp::platform::Debug::", "crisp::platform::(anonymous namespace)::Emit",
                               "crisp::log_detail::", "crisp::authoring::Log::", "crisp::shipped::Log::"})
          : std::string();
  // Console first, so the message is already out if a handler fails or logs again.
  WriteConsole(type, text, stackTrace, context);
  LogMessageEvent::Shared().Raise(text, stackTrace, type);
}

}  // namespace

void Debug::Log(std::string_view text) { Emit(LogType::Log, text, nullptr); }
void Debug::LogWarning(std::string_view text) { Emit(LogType::Warning, text, nullptr); }
void Debug::LogError(std::string_view text, const Object* context) { Emit(LogType::Error, text, context); }
void Debug::LogAssertion(std::string_view text, const Object* context) { Emit(LogType::Assert, text, context); }
void Debug::Write(LogType type, std::string_view text, const Object* context) { Emit(type, text, context); }

void Debug::LogException(const std::exception& failure, const Object* context) {
  Emit(LogType::Exception, ExceptionText(failure), context);
}

void Debug::LogException(std::exception_ptr failure, const Object* context) {
  // Null has to stop here, since rethrowing a null exception_ptr is undefined.
  if (!failure) return;
  try {
    // Rethrowing gives access to the stored exception, and catching by reference keeps its dynamic
    // type for ExceptionText.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    Emit(LogType::Exception, ExceptionText(e), context);
  } catch (...) {
    Emit(LogType::Exception, "unknown exception", context);
  }
}

void Debug::LogExceptionMessage(std::string_view message, const Object* context) {
  Emit(LogType::Exception, message, context);
}

std::string Debug::ExceptionText(const std::exception& failure) {
  int status = 0;
  // typeid on a polymorphic reference names the thrown type, so a std::runtime_error shows as
  // itself and not as std::exception.
  const char* mangled = typeid(failure).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string text = status == 0 && demangled ? demangled : mangled;
  // The demangler returns malloc memory or null; free takes both, and text already holds its own
  // copy.
  std::free(demangled);
  text += ": ";
  text += failure.what();
  return text;
}

LogSubscription Debug::SubscribeLogMessage(LogMessageHandler handler) {
  return LogMessageEvent::Shared().Subscribe(std::move(handler));
}

void Debug::UnsubscribeLogMessage(LogSubscription subscription) {
  LogMessageEvent::Shared().Unsubscribe(subscription);
}

void Debug::SetConsoleEnabled(bool enabled) noexcept { gConsoleEnabled.store(enabled, std::memory_order_relaxed); }
bool Debug::ConsoleEnabled() noexcept { return gConsoleEnabled.load(std::memory_order_relaxed); }
void Debug::SetContextDescriber(ContextDescriber describer) noexcept {
  gDescriber.store(describer, std::memory_order_release);
}

}  // namespace crisp::platform
