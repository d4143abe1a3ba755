/*
 * Turns PNG and JPEG bytes into RGBA8 images and images back into PNG, using stb for the codecs.
 * Decoding goes from cheap checks to costly ones: signature, PNG chunk lengths, header size, and
 * only then the full decode, so bad input is refused before large buffers are allocated. Pixels
 * are 4 bytes each with rows packed back to back. Failures come back as an empty result, with a
 * reason where the function takes an `error`.
 */
#include "platform/image/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <fstream>

namespace crisp::platform {

// The colour is read as 0xRRGGBBAA whatever the machine's byte order: 0xFF8000FF gives the bytes
// FF, 80, 00, FF.
Image Image::Filled(int width, int height, std::uint32_t rgbaColour) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(rgbaColour >> 24), static_cast<std::uint8_t>(rgbaColour >> 16),
                                static_cast<std::uint8_t>(rgbaColour >> 8), static_cast<std::uint8_t>(rgbaColour)};
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) std::copy(px, px + 4, image.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    return image;
}

// Swaps rows in place from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, and row 2
// stays. Needs a buffer of width * height * 4 bytes.
void Image::FlipRows() {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    }
}

namespace {

// Each byte is widened to unsigned before the shift, so a first byte of 0x80 or more does not run
// into the sign bit of an int. 00 00 01 02 gives 258.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The decoder trusts each PNG chunk's length field and grows its buffer to fit it before it reads
// a byte, so a forged length in a few dozen bytes costs gigabytes. Every chunk up to IEND must lie
// within the bytes we hold. Returns the reason when one does not.
std::string CheckPngChunks(std::span<const std::uint8_t> bytes) {
    std::size_t at = 8;  // after the signature
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian32(bytes.data() + at);
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        // Around its data a chunk has 12 bytes: length, type and checksum, 4 each. The sum is made
        // in 64 bits so it cannot wrap, and the loop condition keeps `at` within the size. A
        // 13-byte IHDR at byte 8 takes 25 bytes, so the next chunk starts at 33.
        if (length > 0x7FFFFFFFu || length + 12ULL > bytes.size() - at) {
            return "PNG chunk at byte " + std::to_string(at) + " declares " + std::to_string(length) +
                   " bytes, more than the image holds";
        }
        // Tested after the bounds check, so IEND itself must fit too. Bytes after it are not
        // looked at.
        if (type == "IEND") return {};
        at += length + 12ULL;
    }
    return {};
}

}  // namespace

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<Image> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no image bytes");
    // stb takes the length as an int, so the cast further down relies on this limit.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("image larger than 2 GiB");
    // stb reads many more formats than the two we take; its rarer readers (PNM among them) crash
    // on forged headers, so only PNG and JPEG signatures reach it.
    constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool isPng = bytes.size() >= sizeof png && std::equal(png, png + sizeof png, bytes.begin());
    const bool isJpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!isPng && !isJpeg) return fail("not a decodable image: neither a PNG nor a JPEG signature");
    if (isPng) {
        if (std::string why = CheckPngChunks(bytes); !why.empty()) return fail("not a decodable image: " + why);
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Read the header first: the size fields are outside input and decide the allocation.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        return fail(std::string("not a decodable image: ") + (why ? why : "unknown format"));
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > MaxDecodedPixels) {
        return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return fail(std::string("image does not decode: ") + (why ? why : "unknown reason"));
    }
    Image image;
    image.width = w;
    image.height = h;
    // Copied because the buffer belongs to stb and has to be released with stbi_image_free.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

// Returns no bytes when the image is empty, its buffer is too short or the encoder fails.
std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) return out;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the output
    // vector through `context`. It appends, so output in several pieces also works.
    auto sink = [](void* context, void* data, int size) {
        auto* target = static_cast<std::vector<std::uint8_t>*>(context);
        auto* begin = static_cast<const std::uint8_t*>(data);
        target->insert(target->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(sink, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) out.clear();
    return out;
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
    // Encoded before the file is opened, so an image that cannot be encoded leaves an existing
    // file untouched.
    const auto bytes = EncodePng(image);
    if (bytes.empty()) {
        if (error) *error = "cannot encode an empty image as PNG";
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Tested after close, which flushes, so this one check covers a failed open, write or flush.
    if (!file) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace crisp::platform
