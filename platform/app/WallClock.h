// Current local date and time as texts, and UTC milliseconds since 1970-01-01. Any thread.
//   General form      "yyyy-MM-dd HH:mm:ss"   (e.g. 2024-03-15 09:41:07), the log entries' time
//   File suffix form  "_yyyy_MMdd_HH_mm_ss"   (e.g. _2024_0315_09_41_07), rotated log names
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace crisp::platform {

class WallClock {
 public:
  WallClock() = delete;

  static std::string NowGeneralText();
  static std::string NowFileSuffix();
  static std::int64_t UtcMilliseconds();

  static std::string GeneralText(const std::tm& local);
  static std::string FileSuffix(const std::tm& local);
  static std::tm LocalTime(std::time_t time);
};

}  // namespace crisp::platform
