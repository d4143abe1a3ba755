/*
 * Gathers log messages through a subscription held from constructor to destructor. The callback
 * appends under a mutex, and the readers take the same mutex and return copies or plain values, so
 * messages may arrive while a test is reading.
 */
#include "common/LogCapture.h"

#include <algorithm>

namespace crisp::testing {

// Remembers whether the console was on, so the destructor does not switch on a console that was
// already off, as with nested captures.
LogCapture::LogCapture(bool muteConsole) : restoreConsole_(muteConsole && platform::Debug::ConsoleEnabled()) {
  if (muteConsole) platform::Debug::SetConsoleEnabled(false);
  subscription_ = platform::Debug::SubscribeLogMessage(
      [this](std::string_view text, std::string_view stackTrace, platform::LogType type) {
        std::lock_guard lock(mutex_);
        messages_.push_back({std::string(text), std::string(stackTrace), type});
      });
}

LogCapture::~LogCapture() {
  platform::Debug::UnsubscribeLogMessage(subscription_);
  if (restoreConsole_) platform::Debug::SetConsoleEnabled(true);
}

std::vector<LoggedMessage> LogCapture::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& m : messages_) texts.push_back(m.text);
  return texts;
}

std::vector<std::string> LogCapture::Texts(platform::LogType type) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& m : messages_) {
    if (m.type == type) texts.push_back(m.text);
  }
  return texts;
}

size_t LogCapture::Count() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

// Compares the whole text: "load" does not match a message "load failed", though ContainsPart
// finds it.
bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(messages_.begin(), messages_.end(), [&](const auto& m) { return m.text == text; });
}

// An empty `part` matches any message, but the result is still false when nothing was logged.
bool LogCapture::ContainsPart(const std::string& part) const {
  std::lock_guard lock(mutex_);
  return std::any_of(messages_.begin(), messages_.end(),
                     [&](const auto& m) { return m.text.find(part) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

}  // namespace crisp::testing
