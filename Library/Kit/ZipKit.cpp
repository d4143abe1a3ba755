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
    std::int64_t claimed = lzma::SizeField(source);
    if (claimed > 0) {
      out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(claimed),
                                                                   source.size() * 16 + 65536)));
    }
    lzma::Decode(source, [&](std::span<const std::uint8_t> chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); });
    return out;
  });
}

}  // namespace crisp
