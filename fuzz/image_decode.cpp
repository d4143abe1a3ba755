// PNG and JPEG bytes as textures and pictures arrive. A picture is refused with a reason or
// decoded within the size bound, and what we write as PNG decodes to the same pixels.
#include <string>

#include "fuzz/support/Fuzz.h"
#include "platform/image/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<crisp::platform::Image> image = crisp::platform::DecodeImage({data, size}, &error);
  if (!image) {
    FUZZ_CHECK(!error.empty(), "a refused picture without a reason");
    return 0;
  }
  const auto pixels = static_cast<std::int64_t>(image->width) * image->height;
  FUZZ_CHECK(image->width > 0 && image->height > 0 && pixels <= crisp::platform::MaxDecodedPixels, "size out of bounds");
  FUZZ_CHECK(image->rgba.size() == static_cast<std::size_t>(pixels) * 4, "pixel bytes do not fit the size");
  if (pixels > 1 << 16) return 0;  // large pictures only slow the search
  const auto png = crisp::platform::EncodePng(*image);
  std::optional<crisp::platform::Image> again = crisp::platform::DecodeImage(png, &error);
  FUZZ_CHECK(again && again->width == image->width && again->height == image->height && again->rgba == image->rgba,
             "a written PNG does not decode to its pixels");
  return 0;
}
