#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crisp::platform {
namespace {

// The picture decoder reads many formats; bytes from outside reach it only as PNG or JPEG. A
// forged PNM header (which once crashed the decoder) and other formats are refused unread.
TEST(ImageSignatureTest, OnlyPngAndJpegBytesAreDecoded) {
  const std::string pnm = "P666666\r\n666\r\n666668";
  const std::string bmp = "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0\1\0\x18\0";
  for (const std::string& bytes : {pnm, bmp}) {
    std::string error;
    EXPECT_FALSE(DecodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &error));
    EXPECT_NE(error.find("neither a PNG nor a JPEG"), std::string::npos) << error;
  }
  std::string error;
  auto png = EncodePng(Image::Filled(2, 1, 0x11223344u));
  auto back = DecodeImage(png, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 2);
}

// A chunk whose length field runs past the end of the bytes is refused before the decoder sizes
// a buffer from it (a 5x1 picture once asked for 2 GiB that way); a whole picture still decodes.
TEST(ImageSignatureTest, PngChunkLongerThanTheBytesIsRefused) {
  const auto good = EncodePng(Image::Filled(5, 1, 0x808080FFu));
  ASSERT_TRUE(DecodeImage(good));
  // After the 8-byte signature and the 25-byte IHDR chunk comes the first IDAT chunk's length.
  for (const std::uint32_t forged : {0x7FFFFFF0u, 0xFFFFFFFFu, 0x00100000u}) {
    auto bad = good;
    for (int i = 0; i < 4; ++i) bad[33 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(forged >> (24 - 8 * i));
    std::string error;
    EXPECT_FALSE(DecodeImage(bad, &error)) << forged;
    EXPECT_NE(error.find("more than the image holds"), std::string::npos) << error;
  }
  auto cut = good;
  cut.resize(cut.size() - 20);  // IDAT cut short
  std::string error;
  EXPECT_FALSE(DecodeImage(cut, &error));
}

}  // namespace
}  // namespace crisp::platform
