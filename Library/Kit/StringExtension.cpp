#include "Library/Kit/StringExtension.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "Library/Kit/Digest.h"
#include "Library/Kit/TextEncoding.h"

namespace crisp {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Case mapping by Unicode rules, independent of the process's global locale.
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

std::string ChangeFirst(std::string_view s, bool upper) {
  if (s.empty()) return {};
  char32_t cp = 0;
  std::size_t length = text::DecodeCodePoint(s, cp);
  if (length == 0) return std::string(s);
  locale_t locale = Utf8Locale();
  wint_t changed = cp;
  if (locale) {
    changed = upper ? towupper_l(static_cast<wint_t>(cp), locale) : towlower_l(static_cast<wint_t>(cp), locale);
  } else if (cp < 0x80) {
    changed = static_cast<wint_t>(upper ? (cp >= 'a' && cp <= 'z' ? cp - 32 : cp) : (cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
  }
  std::string out;
  text::AppendUtf8(out, static_cast<char32_t>(changed));
  out.append(s.substr(length));
  return out;
}

}  // namespace

std::string StringExtension::ComputeHash(std::string_view s, std::string_view format) {
  return digest::FormatBytes(digest::Md5(Bytes(s)), format);
}

std::string StringExtension::ComputeHex(std::string_view s) {
  std::string hex;
  hex.reserve(s.size() * 2);
  for (std::uint8_t b : Bytes(s)) fmt::format_to(std::back_inserter(hex), "{:x}", b);
  return hex;
}

std::string StringExtension::LowerFirst(std::string_view s) { return ChangeFirst(s, false); }

std::string StringExtension::UpperFirst(std::string_view s) { return ChangeFirst(s, true); }

}  // namespace crisp
