/*
 * Encodes small images to PNG and decodes them again, flips rows, and hands the decoder input it
 * has to refuse. Each test builds its own image with Image::Filled and reaches single channels
 * through Pixel(x, y). A refusal shows as a false result from DecodeImage with the reason in the
 * error string.
 */
#include "platform/image/Image.h"

#include <gtest/gtest.h>

namespace crisp::platform {
namespace {

TEST(ImageTest, PngRoundTripKeepsEveryPixel) {
    Image image = Image::Filled(5, 3, 0x10203040u);
    // One channel of the last pixel of the 5 x 3 image differs from the fill, so mixed-up rows or
    // columns would not compare equal.
    image.Pixel(4, 2)[0] = 255;
    const auto png = EncodePng(image);
    ASSERT_FALSE(png.empty());
    std::string error;
    const auto back = DecodeImage(png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(ImageTest, FlipRowsSwapsTopAndBottom) {
    Image image = Image::Filled(2, 3, 0);
    image.Pixel(0, 0)[0] = 7;
    image.FlipRows();
    EXPECT_EQ(image.Pixel(0, 2)[0], 7);
    EXPECT_EQ(image.Pixel(0, 0)[0], 0);
}

TEST(ImageTest, RefusesBytesThatAreNoImageAndForgedSizes) {
    std::string error;
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(DecodeImage(junk, &error));
    EXPECT_NE(error.find("not a decodable image"), std::string::npos) << error;

    // A PNG header that claims 100000 x 100000 pixels must be refused before any allocation.
    auto png = EncodePng(Image::Filled(1, 1, 0xffffffffu));
    auto putBigEndian = [&](std::size_t at, std::uint32_t v) {
        // Most significant byte first, as PNG stores its integers: 100000 is 0x000186A0 and
        // becomes 00 01 86 A0.
        for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // The signature (8 bytes), the chunk length (4) and the chunk type (4) come first, so the
    // width lies at 16 and the height at 20.
    putBigEndian(16, 100000);
    putBigEndian(20, 100000);
    EXPECT_FALSE(DecodeImage(png, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DecodeImage({}, &error));
}

}  // namespace
}  // namespace crisp::platform
