#include "Library/Kit/ZipKit.h"

#include <algorithm>

#include "Library/Kit/Guarded.h"
#include "Library/Kit/LzmaFormat.h"

namespace crisp {

std::optional<std::vector<std::uint8_t>> ZipKit::UncompressLZMA(std::span<const std::uint8_t> source) {
  using Result = std::optional<std::vector<std::uint8_t>>;
  return kit::Guarded(Result(), [&]() -> Result {
    std::vector<std::uint8_t> out;
    // Room for typical ratios up front; the size field alone (checked only against the absolute
    // bound while decoding) never decides an allocation.
    if (source.size() >= lzma::HeaderSize) {
      std::uint64_t claimed = 0;
      for (int i = 7; i >= 0; --i) claimed = (claimed << 8) | source[5 + static_cast<std::size_t>(i)];
      out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(claimed, source.size() * 16 + 65536)));
    }
    lzma::Decode(source, [&](std::span<const std::uint8_t> chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); });
    return out;
  });
}

}  // namespace crisp
