// The framework's front door for diagnostic text.
//
// Each function builds one message from its values: every value's text form (platform/app/TextForm.h)
// followed by one space, so Log::Warn("a", 1) emits "a 1 " and Log::Info() emits "". Debug and
// Info log at level Log, Warn at Warning, Error at Error.
//
// Threads: callable from any thread. Every thread builds into a reusable builder of its own, so two
// concurrent calls never mix their texts and a call allocates nothing once the builder has grown.
//
// Shipped build (CRISP_SHIPPED defined): Log::Debug does nothing and compiles to nothing. Its
// arguments are still evaluated as C++ arguments are; guard costly ones with Log::DebugEnabled.
#pragma once

#include <string>
#include <string_view>

#include "platform/app/TextForm.h"
#include "platform/log/Debug.h"

namespace crisp {

namespace log_detail {

// The calling thread's builder; a message built while another is being built on the same thread
// (a value whose ToString logs) gets a builder of its own.
class BuilderLease {
 public:
  BuilderLease();
  ~BuilderLease();
  BuilderLease(const BuilderLease&) = delete;
  BuilderLease& operator=(const BuilderLease&) = delete;
  std::string& text() { return *text_; }

 private:
  std::string* text_;
  std::string own_;
  bool shared_;
};

template <typename... Values>
void Emit(platform::LogType type, const Values&... values) {
  BuilderLease lease;
  std::string& builder = lease.text();
  ((platform::AppendTextForm(builder, values), builder += ' '), ...);
  platform::Debug::Write(type, builder);
}

}  // namespace log_detail

// Authoring and shipped builds get distinct class names, so a test program may see both.
#if defined(CRISP_SHIPPED)
inline namespace shipped {
#else
inline namespace authoring {
#endif

class Log {
 public:
  Log() = delete;

#if defined(CRISP_SHIPPED)
  static constexpr bool DebugEnabled = false;
  template <typename... Values>
  static void Debug(const Values&...) {}
#else
  static constexpr bool DebugEnabled = true;
  template <typename... Values>
  static void Debug(const Values&... values) {
    log_detail::Emit(platform::LogType::Log, values...);
  }
#endif

  template <typename... Values>
  static void Info(const Values&... values) {
    log_detail::Emit(platform::LogType::Log, values...);
  }
  template <typename... Values>
  static void Warn(const Values&... values) {
    log_detail::Emit(platform::LogType::Warning, values...);
  }
  template <typename... Values>
  static void Error(const Values&... values) {
    log_detail::Emit(platform::LogType::Error, values...);
  }
};

}  // namespace authoring / shipped

}  // namespace crisp
