// The bytes of text files in any of the supported encodings. Decoding gives well-formed UTF-8 or
// the documented std::runtime_error; every well-formed text survives writing and reading in every
// encoding (but the two cases the format itself cannot tell apart, named below).
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/Kit/TextEncoding.h"
#include "fuzz/support/Fuzz.h"

namespace {

using crisp::TextEncoding;

constexpr TextEncoding Encodings[] = {TextEncoding::UTF8, TextEncoding::UTF8BOM, TextEncoding::Unicode,
                                      TextEncoding::BigEndianUnicode, TextEncoding::UTF32};

// Written bytes whose mark reads as another encoding: UTF-8 without a mark that begins with
// U+FEFF, and UTF-16 that begins with U+0000 and goes on as valid UTF-32.
bool Ambiguous(const std::string& text, TextEncoding encoding, const std::vector<std::uint8_t>& bytes) {
  if (encoding == TextEncoding::UTF8) return text.starts_with("\xEF\xBB\xBF");
  if (encoding != TextEncoding::Unicode || bytes.size() < 4 || bytes[2] != 0 || bytes[3] != 0) return false;
  if ((bytes.size() - 4) % 4 != 0) return false;
  for (std::size_t i = 4; i < bytes.size(); i += 4) {
    const std::uint32_t unit = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24;
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TextEncoding fallback = Encodings[data[0] % 5];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  try {
    const std::string text = crisp::text::Decode(bytes, fallback);
    FUZZ_CHECK(crisp::text::ToWellFormedUtf8(text) == text, "decoding gave ill-formed UTF-8");
  } catch (const std::runtime_error&) {
  }

  const std::string text = crisp::text::ToWellFormedUtf8(crisp::fuzz::AsText(bytes.data(), bytes.size()));
  FUZZ_CHECK(crisp::text::ToWellFormedUtf8(text) == text, "repairing UTF-8 is not final");
  for (TextEncoding encoding : Encodings) {
    const std::vector<std::uint8_t> written = crisp::text::Encode(text, encoding);
    if (Ambiguous(text, encoding, written)) continue;
    FUZZ_CHECK(crisp::text::Decode(written) == text,
               "text did not survive encoding " + std::to_string(static_cast<int>(encoding)));
  }
  return 0;
}
