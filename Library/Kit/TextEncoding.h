// Text encodings of files: conversion between UTF-8 text and the bytes of a file, with byte-order
// marks. Stateless and thread-safe. Undecodable bytes throw std::runtime_error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf8.h"

namespace crisp {

enum class TextEncoding {
  UTF8,              // no byte-order mark
  UTF8BOM,           // UTF-8 written with its byte-order mark
  Unicode,           // UTF-16 little-endian, with byte-order mark
  BigEndianUnicode,  // UTF-16 big-endian, with byte-order mark
  UTF32,             // UTF-32 little-endian, with byte-order mark
};

namespace text {

// The engine layer's UTF-8 code points (platform/text/Utf8.h), under the kit's names.
using platform::AppendUtf8;
using platform::DecodeCodePoint;
using platform::ToWellFormedUtf8;

// The file's bytes as UTF-8 text: a byte-order mark decides the encoding and is dropped, else
// `fallback` applies. Ill-formed UTF-8 becomes U+FFFD. Bytes that begin like the UTF-32 mark but
// do not continue as UTF-32 are read as UTF-16 little-endian whose first character is U+0000
// (what Encode writes for such a text); only UTF-16 texts whose every other character after that
// is U+0000 to U+0010 also read as UTF-32, and come back as that.
std::string Decode(std::span<const std::uint8_t> bytes, TextEncoding fallback = TextEncoding::UTF8);

// The bytes of a file holding `text` in `encoding`, byte-order mark first where it has one.
std::vector<std::uint8_t> Encode(const std::string& text, TextEncoding encoding);

}  // namespace text
}  // namespace crisp
