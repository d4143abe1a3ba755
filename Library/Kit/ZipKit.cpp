#include "Library/Kit/ZipKit.h"

#include "Library/Kit/Guarded.h"
#include "Library/Kit/LzmaFormat.h"

namespace crisp {

std::optional<std::vector<std::uint8_t>> ZipKit::UncompressLZMA(std::span<const std::uint8_t> source) {
  using Result = std::optional<std::vector<std::uint8_t>>;
  return kit::Guarded(Result(), [&]() -> Result {
    std::vector<std::uint8_t> out;
    lzma::Decode(source, [&](std::span<const std::uint8_t> chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); });
    return out;
  });
}

}  // namespace crisp
