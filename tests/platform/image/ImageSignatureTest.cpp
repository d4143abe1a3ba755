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

}  // namespace
}  // namespace crisp::platform
