/*
 * Breaks a time down into local calendar fields and formats them, zero-padded and from year to
 * second, for log entries and file names.
 */
#include "platform/app/WallClock.h"

#include <fmt/format.h>

namespace crisp::platform {

std::tm WallClock::LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);  // the reentrant form: callable from every thread
  return local;
}

std::string WallClock::GeneralText(const std::tm& t) {
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-03.
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

std::string WallClock::FileSuffix(const std::tm& t) {
  return fmt::format("_{:04}_{:02}{:02}_{:02}_{:02}_{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

std::string WallClock::NowGeneralText() { return GeneralText(LocalTime(std::time(nullptr))); }
std::string WallClock::NowFileSuffix() { return FileSuffix(LocalTime(std::time(nullptr))); }

// Follows the system clock, which can be set back, so differences between two readings may be
// negative.
std::int64_t WallClock::UtcMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace crisp::platform
