// Text encodings of files: conversion between UTF-8 text and the bytes of a file, with byte-order
// marks. Stateless and thread-safe. Undecodable bytes throw std::runtime_error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace crisp {

enum class TextEncoding {
  UTF8,              // no byte-order mark
  UTF8BOM,           // UTF-8 written with its byte-order mark
  Unicode,           // UTF-16 little-endian, with byte-order mark
  BigEndianUnicode,  // UTF-16 big-endian, with byte-order mark
  UTF32,             // UTF-32 little-endian, with byte-order mark
};

namespace text {

// The file's bytes as UTF-8 text: a byte-order mark decides the encoding and is dropped, else
// `fallback` applies.
std::string Decode(std::span<const std::uint8_t> bytes, TextEncoding fallback = TextEncoding::UTF8);

// The bytes of a file holding `text` in `encoding`, byte-order mark first where it has one.
std::vector<std::uint8_t> Encode(const std::string& text, TextEncoding encoding);

}  // namespace text
}  // namespace crisp
