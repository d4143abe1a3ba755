// zlib data (RFC 1950: 2-byte header, deflate stream, Adler-32) as FileKit writes and reads it.
// Stateless and thread-safe. Failures throw std::runtime_error with the reason.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace crisp::zlib {

// Compresses at level 9.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input);

// Inflates one whole zlib stream; bytes after its end are ignored, a stream cut short or
// failing its checks is an error.
std::vector<std::uint8_t> Uncompress(std::span<const std::uint8_t> input);

}  // namespace crisp::zlib
