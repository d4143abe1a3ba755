#pragma once

// Reading JSON texts that come from outside (host messages, server answers): parse with the
// failure reported, look a member up, read a member as a 64-bit integer or as text.
// Thread: any; nothing here touches shared state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace crisp::platform {

// The parsed document; none when `text` is not JSON, with the parser's reason in `error`.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);

// The member `key` of an object; none when `value` is not an object or has no such member. The
// pointer lives as long as `value`.
const nlohmann::json* JsonMember(const nlohmann::json& value, std::string_view key);

// A 64-bit integer from an integer number, from a floating number with an integral value in
// range, or from a text holding a decimal integer (optional sign, nothing else); none otherwise.
std::optional<std::int64_t> JsonAsInt64(const nlohmann::json& value);

// A text's contents; any other value as its compact JSON text ("12", "true", "null", "{...}").
std::string JsonAsText(const nlohmann::json& value);

}  // namespace crisp::platform
