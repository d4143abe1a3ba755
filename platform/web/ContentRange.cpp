/*
 * Parses a Content-Range value from left to right: each helper takes its piece off the front of a
 * shrinking view or reports a mismatch, and the first mismatch ends the parse with no result.
 */
#include "platform/web/ContentRange.h"

#include <charconv>
#include <system_error>

namespace crisp::platform {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Digits only (no sign, no spaces), in range of int64; consumes them from `s`.
std::optional<std::int64_t> TakeNumber(std::string_view& s) {
  // std::from_chars would accept a leading minus sign, so the first character must be a digit; a
  // number too large for int64 fails below.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  auto [stop, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{}) return std::nullopt;
  s.remove_prefix(static_cast<std::size_t>(stop - s.data()));
  return value;
}

bool Take(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(std::string_view value) {
  std::string_view s = Trimmed(value);
  constexpr std::string_view unit = "bytes ";
  if (!s.starts_with(unit)) return std::nullopt;
  s.remove_prefix(unit.size());
  ContentRange range;
  auto first = TakeNumber(s);
  if (!first || !Take(s, '-')) return std::nullopt;
  auto last = TakeNumber(s);
  if (!last || !Take(s, '/')) return std::nullopt;
  range.first = *first;
  range.last = *last;
  if (s == "*") {
    range.total = ContentRange::UnknownTotal;
  } else {
    auto total = TakeNumber(s);
    if (!total || !s.empty()) return std::nullopt;
    range.total = *total;
  }
  if (range.first > range.last) return std::nullopt;
  // Positions count from 0 and `last` is inclusive, so "bytes 0-99/100" passes and "bytes
  // 0-100/100" does not.
  if (range.total != ContentRange::UnknownTotal && range.last >= range.total) return std::nullopt;
  return range;
}

}  // namespace crisp::platform
