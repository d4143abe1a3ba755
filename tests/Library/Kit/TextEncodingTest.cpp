#include "Library/Kit/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crisp {
namespace {

using namespace std::string_literals;

TEST(TextEncodingTest, EveryEncodingReadsBackWhatItWrote) {
  // Texts that begin with U+0000 look like a UTF-32 mark once written as UTF-16.
  const std::vector<std::string> texts = {
      "", "plain", "h\xC3\xA9 \xE6\xBC\xA2\xF0\x9F\x98\x80", "\0A"s, "\0AB"s, "\0h\xC3\xA9\xF0\x9F\x98\x80\0"s,
  };
  for (TextEncoding encoding : {TextEncoding::UTF8BOM, TextEncoding::Unicode, TextEncoding::BigEndianUnicode,
                                TextEncoding::UTF32}) {
    for (const std::string& text : texts) {
      EXPECT_EQ(text::Decode(text::Encode(text, encoding)), text)
          << "encoding " << static_cast<int>(encoding) << ", " << text.size() << " bytes";
    }
  }
}

TEST(TextEncodingTest, UndecodableBytesAfterAMarkAreAnError) {
  const std::vector<std::vector<std::uint8_t>> broken = {
      {0xFF, 0xFE, 0x00, 0xD8},  // a lone high surrogate in UTF-16
      {0xFE, 0xFF, 0x00},        // half a UTF-16 unit
  };
  for (const auto& bytes : broken) EXPECT_THROW(text::Decode(bytes), std::runtime_error);
  // Without a mark the caller's encoding is taken as it is, never re-read as another.
  EXPECT_THROW(text::Decode(std::vector<std::uint8_t>{0x95}, TextEncoding::UTF32), std::runtime_error);
  EXPECT_EQ(text::Decode(std::vector<std::uint8_t>{'h', 0, 0, 0}, TextEncoding::UTF32), "h");
}

}  // namespace
}  // namespace crisp
