// Standard Base64 (RFC 4648 alphabet, "=" padding). Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crisp::base64 {

std::string Encode(std::span<const std::uint8_t> bytes);

// Spaces, tabs and line breaks are skipped; anything else outside the alphabet, a length that is
// not a multiple of four or misplaced padding throws std::invalid_argument.
std::vector<std::uint8_t> Decode(std::string_view text);

}  // namespace crisp::base64
