// The Content-Range header of ranged HTTP answers, which decides where downloaded bytes go. What
// we accept must be exactly what a plain reading of "bytes first-last/total" gives.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/support/Fuzz.h"
#include "platform/web/ContentRange.h"

namespace {

using crisp::platform::ContentRange;

std::optional<std::int64_t> Number(std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The same grammar, read by splitting the text at its separators.
std::optional<ContentRange> Plain(std::string_view value) {
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  value = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
  if (!value.starts_with("bytes ")) return std::nullopt;
  value.remove_prefix(6);
  const auto dash = value.find('-');
  const auto slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
  auto a = Number(value.substr(0, dash));
  auto b = Number(value.substr(dash + 1, slash - dash - 1));
  std::string_view totalText = value.substr(slash + 1);
  auto n = totalText == "*" ? std::optional<std::int64_t>(ContentRange::UnknownTotal) : Number(totalText);
  if (!a || !b || !n || *a > *b || (*n != ContentRange::UnknownTotal && *b >= *n)) return std::nullopt;
  return ContentRange{*a, *b, *n};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = crisp::fuzz::AsText(data, size);
  const std::optional<ContentRange> range = crisp::platform::ParseContentRange(text);
  FUZZ_CHECK(range == Plain(text), "the header reads differently from its plain grammar");
  if (range) FUZZ_CHECK(range->Length() >= 1, "an empty range was accepted");
  return 0;
}
