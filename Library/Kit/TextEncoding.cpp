/*
 * Turns file bytes of several Unicode encodings into UTF-8 and back. Decode lets a leading byte
 * order mark override the caller's fallback, strips it, then converts the remainder; Encode puts
 * the mark of the chosen encoding in front of the converted text. UTF-8 bypasses iconv in both
 * directions, and conversions that iconv refuses throw std::runtime_error.
 */
#include "Library/Kit/TextEncoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

namespace crisp::text {
namespace {

struct Mark {
  std::string_view bytes;
  TextEncoding encoding;
};

// UTF-32 LE before UTF-16 LE: its mark begins with the UTF-16 one.
constexpr std::array<Mark, 4> Marks{{
    {{"\xFF\xFE\x00\x00", 4}, TextEncoding::UTF32},
    {"\xEF\xBB\xBF", TextEncoding::UTF8BOM},
    {"\xFF\xFE", TextEncoding::Unicode},
    {"\xFE\xFF", TextEncoding::BigEndianUnicode},
}};

// Empty for plain UTF8, which has no entry in the table, so Encode then writes no mark.
std::string_view MarkOf(TextEncoding encoding) {
  for (const Mark& mark : Marks) {
    if (mark.encoding == encoding) return mark.bytes;
  }
  return {};
}

// The names spell out the byte order, so iconv adds no mark of its own and Encode's stays the
// single one.
const char* IconvName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Unicode: return "UTF-16LE";
    case TextEncoding::BigEndianUnicode: return "UTF-16BE";
    case TextEncoding::UTF32: return "UTF-32LE";
    default: return "UTF-8";
  }
}

bool IsUtf8(TextEncoding encoding) { return encoding == TextEncoding::UTF8 || encoding == TextEncoding::UTF8BOM; }

std::string Convert(std::string_view input, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(fmt::format("no conversion from {} to {}", from, to));
  // A first guess that may be too small: 100 ASCII bytes get 216, but UTF-32 needs 400, so the
  // loop doubles it once to 432.
  std::string out(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t written = 0;
  while (inLeft > 0) {
    // Recomputed on each pass, because the resize below may move the buffer. iconv itself advances
    // `in` and `inLeft`, so a retry continues where the last one stopped.
    char* outAt = out.data() + written;
    std::size_t outLeft = out.size() - written;
    std::size_t r = iconv(cd, &in, &inLeft, &outAt, &outLeft);
    written = out.size() - outLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // Here the input is malformed or ends inside a character. The descriptor is a plain handle, so
    // it must be closed before the throw.
    iconv_close(cd);
    throw std::runtime_error(fmt::format("text is not valid {} at byte {}", from, input.size() - inLeft));
  }
  iconv_close(cd);
  out.resize(written);
  return out;
}

}  // namespace


// Whether `s` is a whole number of UTF-32 little-endian units, each a Unicode scalar value.
bool IsUtf32LittleEndian(std::string_view s) {
  // Empty text passes, so a file of just FF FE 00 00 counts as empty UTF-32.
  if (s.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < s.size(); i += 4) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + k])); };
    const std::uint32_t unit = b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    // UTF-16 "AB" (41 00 42 00) reads as 0x420041, above the limit, and so fails as UTF-32.
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
  }
  return true;
}

std::string Decode(std::span<const std::uint8_t> bytes, TextEncoding fallback) {
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  TextEncoding encoding = fallback;
  bool marked = false;
  for (const Mark& mark : Marks) {
    if (raw.starts_with(mark.bytes)) {
      encoding = mark.encoding;
      raw.remove_prefix(mark.bytes.size());
      marked = true;
      break;
    }
  }
  // UTF-16 text that begins with U+0000 starts with the bytes of the UTF-32 mark. When the rest
  // is no UTF-32 text, it is that UTF-16 text, the two zero bytes being its first character.
  if (marked && encoding == TextEncoding::UTF32 && !IsUtf32LittleEndian(raw)) {
    // For FF FE 00 00 41 00 the two bytes after the UTF-32 mark fail the check; skipping only FF
    // FE leaves U+0000 and "A".
    encoding = TextEncoding::Unicode;
    raw = std::string_view(reinterpret_cast<const char*>(bytes.data()) + 2, bytes.size() - 2);
  }
  if (IsUtf8(encoding)) return ToWellFormedUtf8(raw);
  return Convert(raw, IconvName(encoding), "UTF-8");
}

std::vector<std::uint8_t> Encode(const std::string& text, TextEncoding encoding) {
  std::string_view mark = MarkOf(encoding);
  // UTF-8 text is copied byte for byte without a check, whereas the other encodings throw on
  // malformed input.
  std::string body = IsUtf8(encoding) ? text : Convert(text, "UTF-8", IconvName(encoding));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(mark.size() + body.size());
  bytes.insert(bytes.end(), mark.begin(), mark.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

}  // namespace crisp::text
