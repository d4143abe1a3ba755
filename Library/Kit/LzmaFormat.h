// The LZMA file format of downloaded bundles and packed assemblies (the LZMA "alone" layout):
//   offset 0   1 byte   properties (pb * 5 + lp) * 9 + lc, written as 0x5D (lc 3, lp 0, pb 2)
//   offset 1   4 bytes  dictionary size, unsigned little-endian, written as 4194304
//   offset 5   8 bytes  uncompressed size, signed little-endian (-1: unknown, the stream ends with
//                       an end marker; that is what other LZMA tools write)
//   offset 13  rest     raw LZMA1 stream; we write it without end marker
// Stateless and thread-safe. Failures throw std::runtime_error with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "Library/Kit/ByteOutput.h"

namespace crisp::lzma {

inline constexpr std::size_t HeaderSize = 13;
inline constexpr std::uint8_t PropertiesByte = 0x5D;
inline constexpr std::uint32_t DictionarySize = 4194304;
inline constexpr std::int64_t UnknownSize = -1;

// Receives the produced bytes chunk by chunk; the span is valid only during the call.
using Sink = std::function<void(std::span<const std::uint8_t>)>;

// Writes the header and the stream of `input` (reference encoder defaults: BT4 match finder,
// 32 fast bytes, 4 MiB dictionary) to `sink`.
void Encode(std::span<const std::uint8_t> input, const Sink& sink);
void Encode(std::span<const std::uint8_t> input, io::ByteOutput& output);

// Decodes a whole file image. A known size is decoded exactly (an end marker right after it is
// accepted); a size field the data could never hold, or negative other than -1, is rejected before
// any decoding. Returns the number of bytes written to `sink`.
std::uint64_t Decode(std::span<const std::uint8_t> file, const Sink& sink);
std::uint64_t Decode(std::span<const std::uint8_t> file, io::ByteOutput& output);

// The size field of a file image as written (UnknownSize when the image is shorter than the
// header). Not validated: Decode decides whether the data can hold it.
std::int64_t SizeField(std::span<const std::uint8_t> file);

// Upper bound of what `compressedBytes` of stream can decode to. LZMA peaks a little above
// 7000:1 on runs of one byte value; the bound leaves ample margin above that.
std::uint64_t MaxDecodedSize(std::size_t compressedBytes);

}  // namespace crisp::lzma
