#pragma once

// Reading JSON texts that come from outside (host messages, server answers, scenes, templates,
// settings, records): parse with the failure reported, look a member up, read a member as a 64-bit
// integer or as text.
// Every document read here is at most JsonMaxDepth arrays and objects deep, so that no later walk
// over it (writing it as text, filling records, building objects) can run out of stack.
// Thread: any; nothing here touches shared state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace crisp::platform {

// How many arrays and objects may enclose one another: `[]` is 1 deep, `[[1]]` 2.
inline constexpr int JsonMaxDepth = 1000;

// The parsed document; none when `text` is not JSON, nests deeper than JsonMaxDepth or holds a
// number out of range (`1e400`), with the reason in `error`. Never throws for bad text.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);

// Why `text` nests deeper than JsonMaxDepth, or none when it does not. Linear in the text and
// needs no parse; strings (and their escapes) are skipped.
std::optional<std::string> JsonTooDeep(std::string_view text);

// The member `key` of an object; none when `value` is not an object or has no such member. The
// pointer lives as long as `value`.
const nlohmann::json* JsonMember(const nlohmann::json& value, std::string_view key);

// A 64-bit integer from an integer number, from a floating number with an integral value in
// range, or from a text holding a decimal integer (optional sign, nothing else); none otherwise.
std::optional<std::int64_t> JsonAsInt64(const nlohmann::json& value);

// A text's contents; any other value as its compact JSON text ("12", "true", "null", "{...}").
// A value nested deeper than JsonMaxDepth (only code can build one) gives the empty text, with
// the reason in `error`.
std::string JsonAsText(const nlohmann::json& value, std::string* error = nullptr);

}  // namespace crisp::platform
