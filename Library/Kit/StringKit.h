// Duration, file-size and Base64 texts. Stateless and thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace crisp {

// A duration in 100-nanosecond ticks; any standard duration of coarser unit converts to it.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

class StringKit {
 public:
  // "DDday HH:MM:SS" with days, "HH:MM:SS" with hours, else "MM:SS" (at least two digits each).
  static std::string ToHMS(TimeSpan t, std::string_view day);
  static std::string ToHMS(double seconds, std::string_view day);
  // "DDday HH:MM" with days, "HH:MM" with hours, else "MM".
  static std::string ToHM(TimeSpan t, std::string_view day);
  static std::string ToHM(double seconds, std::string_view day);

  // The byte count in B, KB, MB, GB or TB, chosen by its count of decimal characters (up to 3,
  // 6, 9, 12, more), the quotient rounded to 2 places, ties to even: 1000 gives "0.98KB".
  static std::string ToFileSize(std::int64_t size);

  static std::string ToBase64(std::string_view s);
  // Throws std::invalid_argument for malformed Base64.
  static std::string FromBase64(std::string_view s);
};

}  // namespace crisp
