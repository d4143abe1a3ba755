/*
 * Hashes text, dumps its bytes as hexadecimal and changes the case of its first character. The
 * case change decodes one UTF-8 sequence, maps that code point and encodes it again in front of
 * the untouched remainder.
 */
#include "Library/Kit/StringExtension.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "Library/Kit/Digest.h"

namespace crisp {
namespace {

// A view of the caller's characters, not a copy, so it must not outlive them.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Length in bytes and value of the UTF-8 sequence at the start of `s`; 0 when it is not one.
std::size_t DecodeFirst(std::string_view s, char32_t& cp) {
  auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // The lead byte tells the length: 0xC3 >> 5 is 6, hence 2 bytes. A continuation byte such as
  // 0xA9 matches no case and gives 0. Reading b(0) needs a non-empty text.
  std::size_t length = b(0) < 0x80 ? 1 : (b(0) >> 5) == 0x6 ? 2 : (b(0) >> 4) == 0xE ? 3 : (b(0) >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > s.size()) return 0;
  // The shifted mask strips the length bits. For C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3 <<
  // 6) | 0x29 = 0xE9.
  cp = length == 1 ? b(0) : b(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  return length;
}

std::string EncodeUtf8(char32_t cp) {
  std::string out;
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
  return out;
}

// Case mapping by Unicode rules, independent of the process's global locale.
locale_t Utf8Locale() {
  // Created once on first use and kept for the life of the process; null when the C library does
  // not offer this locale.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

std::string ChangeFirst(std::string_view s, bool upper) {
  if (s.empty()) return {};
  char32_t cp = 0;
  std::size_t length = DecodeFirst(s, cp);
  // Text that starts with a malformed sequence comes back unchanged.
  if (length == 0) return std::string(s);
  locale_t locale = Utf8Locale();
  wint_t changed = cp;
  if (locale) {
    // Maps one code point to one, so a letter whose other case needs two characters cannot expand.
    changed = upper ? towupper_l(static_cast<wint_t>(cp), locale) : towlower_l(static_cast<wint_t>(cp), locale);
  } else if (cp < 0x80) {
    // Without the locale, ASCII letters alone change; other characters keep the value set above.
    changed = static_cast<wint_t>(upper ? (cp >= 'a' && cp <= 'z' ? cp - 32 : cp) : (cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
  }
  return EncodeUtf8(static_cast<char32_t>(changed)) + std::string(s.substr(length));
}

}  // namespace

std::string StringExtension::ComputeHash(std::string_view s, std::string_view format) {
  return digest::FormatBytes(digest::Md5(Bytes(s)), format);
}

std::string StringExtension::ComputeHex(std::string_view s) {
  std::string hex;
  hex.reserve(s.size() * 2);
  // Without padding the result is not reversible: bytes 01 23 and 12 03 both give "123".
  for (std::uint8_t b : Bytes(s)) fmt::format_to(std::back_inserter(hex), "{:x}", b);
  return hex;
}

std::string StringExtension::LowerFirst(std::string_view s) { return ChangeFirst(s, false); }

std::string StringExtension::UpperFirst(std::string_view s) { return ChangeFirst(s, true); }

}  // namespace crisp
