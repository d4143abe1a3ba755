// Collects every message of the platform log while alive, from any thread, with its exact text,
// stack trace and level. Mutes the console sink for its lifetime unless told otherwise.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/log/Debug.h"

namespace crisp::testing {

struct LoggedMessage {
  std::string text;
  std::string stackTrace;
  platform::LogType type;
  bool operator==(const LoggedMessage&) const = default;
};

class LogCapture {
 public:
  explicit LogCapture(bool muteConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LoggedMessage> Messages() const;
  std::vector<std::string> Texts() const;                        // every level
  std::vector<std::string> Texts(platform::LogType type) const;  // one level
  size_t Count() const;
  bool Contains(const std::string& text) const;
  // True when some message's text contains `part`.
  bool ContainsPart(const std::string& part) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LoggedMessage> messages_;
  platform::LogSubscription subscription_ = 0;
  bool restoreConsole_;
};

}  // namespace crisp::testing
