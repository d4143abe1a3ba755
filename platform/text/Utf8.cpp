/*
 * Decodes, encodes and repairs UTF-8. The lead byte gives a sequence its length and narrows the
 * range of its second byte; the decoder and the measuring of broken sequences share these two
 * rules, so they agree on what is well-formed. The repair decodes its way through the text and
 * asks for the length of the broken part only where decoding returns 0.
 */
#include "platform/text/Utf8.h"

#include <cstdint>

namespace crisp::platform {
namespace {

// Bounds of the second byte of a sequence by lead byte (Unicode table 3-7); later trail bytes
// are always 0x80 to 0xBF.
bool SecondByteFits(std::uint8_t lead, std::uint8_t second) {
  // The narrowed ranges shut out overlong forms (after E0 and F0), surrogates (after ED) and
  // values past U+10FFFF (after F4).
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
  }
}

std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  // Trail bytes cannot start a sequence; C0 and C1 could only begin overlong forms, and F5 and up
  // would pass U+10FFFF.
  return 0;
}

// How many bytes at the start of `s` belong to one ill-formed subsequence (at least 1).
std::size_t MaximalSubpart(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::size_t length = SequenceLength(b(0));
  if (length == 0) return 1;
  // Counts the bytes that could still begin a valid sequence: E2 82 41 gives 2, while E0 80 gives
  // 1 because 80 may not follow E0.
  std::size_t i = 1;
  while (i < length && i < s.size() && (i == 1 ? SecondByteFits(b(0), b(1)) : (b(i) & 0xC0) == 0x80)) ++i;
  return i;
}


}  // namespace

std::size_t DecodeCodePoint(std::string_view s, char32_t& codePoint) {
  if (s.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::size_t length = SequenceLength(b(0));
  // Must precede any look at b(1), which a cut-off sequence may not have.
  if (length == 0 || length > s.size()) return 0;
  if (length == 1) {
    codePoint = b(0);
    return 1;
  }
  if (!SecondByteFits(b(0), b(1))) return 0;
  // The mask keeps the payload bits of the lead byte, 0x0F for length 3. E2 82 AC goes from 0x2 to
  // 0x82 to 0x20AC.
  char32_t cp = b(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  codePoint = cp;
  return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToWellFormedUtf8(std::string_view s) {
  std::string out;
  std::size_t copiedUpTo = 0;  // well-formed runs are copied whole
  std::size_t at = 0;
  char32_t cp = 0;
  while (at < s.size()) {
    if (static_cast<std::uint8_t>(s[at]) < 0x80) {
      ++at;
      continue;
    }
    if (std::size_t n = DecodeCodePoint(s.substr(at), cp)) {
      at += n;
      continue;
    }
    // Storage is reserved at the first replacement only; each one adds three bytes, so `out` is
    // not empty afterwards.
    if (out.empty()) out.reserve(s.size() + 16);
    out.append(s.substr(copiedUpTo, at - copiedUpTo));
    out += "\xEF\xBF\xBD";
    at += MaximalSubpart(s.substr(at));
    copiedUpTo = at;
  }
  // Every replacement moves copiedUpTo forward by at least one byte, so zero means nothing was
  // replaced.
  if (copiedUpTo == 0) return std::string(s);
  out.append(s.substr(copiedUpTo));
  return out;
}

}  // namespace crisp::platform
