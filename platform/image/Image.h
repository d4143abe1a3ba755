#pragma once
// CPU-side pictures: decoded textures, read-backs of render targets, reference images in tests.
// Pixels are 8-bit RGBA, rows top to bottom, tightly packed. Any thread; an Image owns its bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace crisp::platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4; }
    const std::uint8_t* Pixel(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4; }

    static Image Filled(int width, int height, std::uint32_t rgbaColour);
    void FlipRows();  // GL read-backs come bottom row first
};

// Largest picture we agree to decode from outside bytes (width * height), so a forged header
// cannot make us allocate gigabytes: 16384 x 16384.
inline constexpr std::int64_t MaxDecodedPixels = 16384LL * 16384LL;

// Decodes PNG or JPEG bytes (anything stb_image reads) into RGBA8. On failure returns nothing and
// puts the decoder's reason in `error` when given.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Encodes as PNG; empty on failure.
std::vector<std::uint8_t> EncodePng(const Image& image);

// Writes a PNG file; false (with the reason in `error`) when the image is empty or the file fails.
bool WritePng(const Image& image, const std::string& path, std::string* error = nullptr);

}  // namespace crisp::platform
