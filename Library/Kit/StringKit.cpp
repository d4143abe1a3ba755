#include "Library/Kit/StringKit.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include <fmt/format.h>

#include "Library/Kit/Base64.h"
#include "platform/app/TextForm.h"

namespace crisp {
namespace {

// Whole days and the hour, minute and second components, each truncated toward zero.
struct Parts {
  std::int64_t days, hours, minutes, seconds;
};

Parts Split(TimeSpan t) {
  std::int64_t total = std::chrono::duration_cast<std::chrono::seconds>(t).count();
  return {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
}

// At least two digits, leading zeros after the sign.
std::string D2(std::int64_t value) {
  return value < 0 ? fmt::format("-{:02}", -value) : fmt::format("{:02}", value);
}

TimeSpan FromSeconds(double seconds) {
  // Durations from seconds are whole milliseconds, rounded to the nearest.
  return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

}  // namespace

std::string StringKit::ToHMS(TimeSpan t, std::string_view day) {
  Parts p = Split(t);
  if (p.days > 0) return fmt::format("{}{} {}:{}:{}", D2(p.days), day, D2(p.hours), D2(p.minutes), D2(p.seconds));
  if (p.hours > 0) return fmt::format("{}:{}:{}", D2(p.hours), D2(p.minutes), D2(p.seconds));
  return fmt::format("{}:{}", D2(p.minutes), D2(p.seconds));
}

std::string StringKit::ToHMS(double seconds, std::string_view day) { return ToHMS(FromSeconds(seconds), day); }

std::string StringKit::ToHM(TimeSpan t, std::string_view day) {
  Parts p = Split(t);
  if (p.days > 0) return fmt::format("{}{} {}:{}", D2(p.days), day, D2(p.hours), D2(p.minutes));
  if (p.hours > 0) return fmt::format("{}:{}", D2(p.hours), D2(p.minutes));
  return D2(p.minutes);
}

std::string StringKit::ToHM(double seconds, std::string_view day) { return ToHM(FromSeconds(seconds), day); }

std::string StringKit::ToFileSize(std::int64_t size) {
  std::size_t digits = fmt::formatted_size("{}", size);
  if (digits <= 3) return fmt::format("{}B", size);
  static constexpr const char* Units[] = {"KB", "MB", "GB", "TB"};
  std::size_t unit = digits <= 6 ? 0 : digits <= 9 ? 1 : digits <= 12 ? 2 : 3;
  double quotient = static_cast<double>(size) / std::pow(1024.0, static_cast<double>(unit + 1));
  // Two places, ties to even, as the scaled value rounds in the default rounding mode.
  double rounded = std::nearbyint(quotient * 100.0) / 100.0;
  return platform::TextForm(rounded) + Units[unit];
}

std::string StringKit::ToBase64(std::string_view s) {
  return base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

std::string StringKit::FromBase64(std::string_view s) {
  std::vector<std::uint8_t> bytes = base64::Decode(s);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace crisp
