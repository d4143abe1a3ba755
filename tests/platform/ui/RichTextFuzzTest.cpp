// Fuzzing of the text path that outside content reaches (localised strings, server messages):
// markup parsing, UTF-8 decoding and layout must take any bytes without crashing, hanging or
// producing glyphs outside what they were given. The entry point suits libFuzzer as it is; the
// test below drives it with seeded mutations of markup-heavy samples so CI runs it every time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/text/Font.h"
#include "platform/ui/text/RichText.h"
#include "platform/ui/text/TextLayout.h"

namespace crisp::platform::ui {
namespace {

void FuzzOne(const std::uint8_t* data, std::size_t size, TextLayout& layout, Font* font) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto runs = ParseRichText(text, true);
  std::size_t characters = 0;
  for (const TextRun& run : runs) {
    characters += run.text.size();
    ASSERT_GE(run.style.size, 0);
    ASSERT_LE(run.style.size, 500);
  }
  ASSERT_LE(characters, size);  // markup only ever removes
  ASSERT_EQ(DecodeUtf8(EncodeUtf8(DecodeUtf8(text))), DecodeUtf8(text));
  if (!font) return;
  TextSettings settings;
  settings.font = font;
  settings.richText = (size % 2) == 0;
  settings.rect = {0, 0, static_cast<float>(size % 300), 60};
  settings.horizontalOverflow = (size % 3) == 0 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
  TextLayoutResult result;
  layout.Build(text, settings, result);
  for (const LaidGlyph& g : result.glyphs) ASSERT_LT(static_cast<std::size_t>(g.character), result.characters.size());
}

TEST(RichTextFuzzTest, MutatedMarkupNeverBreaksParsingOrLayout) {
  const std::vector<std::string> seeds = {
      "<b>bold</b> <i>it</i> <size=30>big</size> <color=#FF000080>red</color> <align=center>mid</align>",
      "\xE6\xAD\xA3\xE5\x9C\xA8<color=red>\xE4\xB8\x8B\xE8\xBD\xBD</color>\n<b><i>x</b></i>",
      "<size=0><size=99999><color=#GGGGGG><align=up></b></size></color>",
      "\xF0\x9F\x98\x80 \xC3\x28 \xE2\x82 <<<>>> < b > <color=\"#00FF00\">q</color>",
  };
  std::mt19937 random(20261224);
  TextLayout layout;
  std::shared_ptr<Font> font = Font::Default();
  const char alphabet[] = "<>/=#bisizecoloralign \n\xE4\xB8\xAD\xFF\x80";
  for (int i = 0; i < 4000; ++i) {
    std::string s = seeds[static_cast<std::size_t>(i) % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = s.empty() ? 0 : random() % s.size();
      switch (random() % 3) {
        case 0: s.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
        case 1: if (!s.empty()) s.erase(at, 1 + random() % 4); break;
        default: if (!s.empty()) s[at] = static_cast<char>(random() % 256); break;
      }
    }
    FuzzOne(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), layout, font.get());
    if (HasFatalFailure()) {
      ADD_FAILURE() << "input: " << ::testing::PrintToString(s);
      return;
    }
  }
}

}  // namespace
}  // namespace crisp::platform::ui

// libFuzzer entry (built only with -DCRISP_LIBFUZZER).
#ifdef CRISP_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static crisp::platform::ui::TextLayout layout;
  crisp::platform::ui::FuzzOne(data, size, layout, crisp::platform::ui::Font::Default().get());
  return 0;
}
#endif
