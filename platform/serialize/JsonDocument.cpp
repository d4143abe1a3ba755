/*
 * Keeps JSON that nests too deep out of the recursive code, and turns parse failures into empty
 * results. Text goes through a linear bracket scan before nlohmann's parser sees it; a value
 * already built gets a walk over its nodes before it is dumped. Both checks use the same limit and
 * message, and no state outlives a call.
 */
#include "platform/serialize/JsonDocument.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace crisp::platform {

namespace {

std::string TooDeepText() {
  return "the document nests arrays and objects deeper than " + std::to_string(JsonMaxDepth) + " levels";
}

// Depth of a built document, walked with a stack of its own so that the walk cannot overflow.
bool DeeperThanLimit(const nlohmann::json& root) {
  std::vector<std::pair<const nlohmann::json*, int>> open{{&root, root.is_structured() ? 1 : 0}};
  while (!open.empty()) {
    auto [value, depth] = open.back();
    open.pop_back();
    if (depth > JsonMaxDepth) return true;
    if (!value->is_structured()) continue;
    for (const nlohmann::json& child : *value) {
      // Only containers are pushed, so `[[1]]` visits depths 1 and 2 and the number costs nothing.
      if (child.is_structured()) open.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> JsonTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so the quote in `\"` does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > JsonMaxDepth) return TooDeepText() + " (at byte " + std::to_string(i) + ")";
        break;
      case ']':
      case '}':
        // A stray closer must not take the depth below zero, or later openers would be
        // undercounted. The parser reports the mismatch itself.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error) {
  if (auto deep = JsonTooDeep(text)) {
    if (error != nullptr) *error = std::move(*deep);
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Parse errors and numbers out of range (out_of_range 406) alike.
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

const nlohmann::json* JsonMember(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

std::optional<std::int64_t> JsonAsInt64(const nlohmann::json& value) {
  // nlohmann's is_number_integer() is true for unsigned numbers too, so this case comes first;
  // otherwise 2^63 would skip the range check.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
      return std::nullopt;
    }
    // The checks above make this exact: 3.0 gives 3, while 3.5 has already been refused.
    // Converting a double out of range would be undefined.
    return static_cast<std::int64_t>(d);
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes '-' only
    std::int64_t n = 0;
    auto [stop, ec] = std::from_chars(begin, end, n);
    // `12x` stops early, a lone `+` leaves no digits, and a number too large sets ec.
    if (ec != std::errc{} || stop != end || begin == end) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

std::string JsonAsText(const nlohmann::json& value, std::string* error) {
  if (value.is_string()) return value.get<std::string>();
  if (DeeperThanLimit(value)) {
    if (error != nullptr) *error = TooDeepText();
    return {};
  }
  // dump recurses, so the depth check has to come first. The replace handler substitutes invalid
  // UTF-8 where the default one would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace crisp::platform
