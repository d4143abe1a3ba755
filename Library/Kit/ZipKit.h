// In-memory decompression of the LZMA file format (Library/Kit/LzmaFormat.h).
// Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace crisp {

class ZipKit {
 public:
  // Exactly the decompressed bytes; nothing (the reason in the exception log) when the data is
  // not a whole LZMA file. The buffer grows with the output, never to an unchecked size field.
  static std::optional<std::vector<std::uint8_t>> UncompressLZMA(std::span<const std::uint8_t> source);
};

}  // namespace crisp
