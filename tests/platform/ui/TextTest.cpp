/*
 * Checks text from parsing to pixels: markup becomes styled runs, a font with fallback faces
 * supplies the glyphs, and the layout yields lines that the renderer draws from a shared atlas.
 * Label builds a canvas with one text on it; the tests then change its size, scale or atlas and
 * ask for layout() again, which has to reflect the change without any other call. Measures needed
 * from an earlier layout are read or copied before the next change.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/GlyphAtlas.h"
#include "platform/ui/text/RichText.h"

namespace crisp::platform::ui {
namespace {

TEST(RichTextTest, TagsBecomeStyledRunsAndUnknownTagsStayText) {
  auto runs = ParseRichText("a<b>b<i>c</b>d</i><size=20>e</size><color=#FF000080>f</color><x>g</b>", true);
  // Indexing follows, so a wrong count must end the test here. The expected pieces are a, b, c, d,
  // e, f and the unrecognised remainder, which stays one run.
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].text, U"a");
  EXPECT_TRUE(runs[1].style.bold);
  EXPECT_FALSE(runs[1].style.italic);
  EXPECT_TRUE(runs[2].style.bold && runs[2].style.italic);
  EXPECT_TRUE(!runs[3].style.bold && runs[3].style.italic);  // </b> closed bold only
  EXPECT_EQ(runs[4].style.size, 20);
  // Eight digits carry alpha last: 80 in hexadecimal is 128.
  EXPECT_EQ(runs[5].style.color, Color32(255, 0, 0, 128));
  EXPECT_EQ(runs[6].text, U"<x>g</b>");  // not ours, and an end tag without a start
  // Markup off: everything is text.
  EXPECT_EQ(ParseRichText("<b>x</b>", false)[0].text, U"<b>x</b>");
  // Malformed values stay as text.
  EXPECT_EQ(ParseRichText("<size=big>x", true)[0].text, U"<size=big>x");
  EXPECT_EQ(ParseRichText("<color=#12>x", true)[0].text, U"<color=#12>x");
  // The byte FF can never occur in UTF-8. It becomes one replacement character and leaves the
  // valid character before it intact.
  EXPECT_EQ(DecodeUtf8("\xE4\xB8\xAD\xFF"), U"\u4E2D\uFFFD");
}

class TextTest : public UiFixture {
 protected:
  Text* Label(const std::string& text, float w, float h, bool rich = false) {
    Canvas* canvas = MakeCanvas("Text");
    auto* label = MakeRect(canvas->transform(), "Label", 10, 10, w, h)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetSupportRichText(rich);
    label->SetFontSize(16);
    return label;
  }
};

TEST_F(TextTest, LatinAndChineseShapeWithFallbackAndWrapByWordsAndCharacters) {
  std::string error;
  ASSERT_NE(Font::Default(&error), nullptr) << error;
  ASSERT_GE(Font::Default()->faces().size(), 2u) << "the CJK fallback face was not found";
  Text* label = Label("Hello world \xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 1000, 40);
  const TextLayoutResult& one = label->layout();
  ASSERT_EQ(one.lines.size(), 1u);
  // Five letters, five letters and four Chinese characters make 14.
  EXPECT_EQ(one.glyphs.size(), 14u);  // spaces draw nothing
  // The Chinese characters were found in the fallback face: real glyphs, about a square each.
  const LaidGlyph& zhong = one.glyphs.back();
  EXPECT_GT(zhong.max.x - zhong.min.x, 10);
  // Narrow: Latin breaks at the space, Chinese between characters.
  label->rectTransform()->SetSizeDelta({60, 200});
  const TextLayoutResult& wrapped = label->layout();
  ASSERT_GE(wrapped.lines.size(), 3u);
  // The space at the break stays with the line it ends, so the first line has six characters.
  EXPECT_EQ(wrapped.characters.substr(static_cast<std::size_t>(wrapped.lines[0].firstCharacter),
                                      static_cast<std::size_t>(wrapped.lines[0].characterCount)),
            U"Hello ");
  for (const LaidLine& line : wrapped.lines) EXPECT_LE(line.width, 60.5f);
  // Overflow keeps one line; truncation drops lines that do not fit.
  label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(label->layout().lines.size(), 1u);
  label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  // A height of 20 has room for one line of size 16. lines then holds only what is kept, while
  // totalLines still counts the wrapped lines that were dropped.
  label->rectTransform()->SetSizeDelta({60, 20});
  EXPECT_EQ(label->layout().lines.size(), 1u);
  EXPECT_GE(label->layout().totalLines, 3);
}

TEST_F(TextTest, RichTagsChangeSizeColourAlignmentAndTransparentColourHidesTheRest) {
  Text* label = Label("<align=right>ab<size=32>C</size><color=#00000000>hidden</color></align>", 200, 60, true);
  const TextLayoutResult& r = label->layout();
  ASSERT_EQ(r.characters, U"abChidden");
  // The tags are gone, so glyph 0 is the a, glyph 2 the C and glyph 3 the h of the hidden part.
  ASSERT_EQ(r.glyphs.size(), 9u);
  const float smallHeight = r.glyphs[0].max.y - r.glyphs[0].min.y;
  const float bigHeight = r.glyphs[2].max.y - r.glyphs[2].min.y;
  EXPECT_GT(bigHeight, smallHeight * 1.5f);
  EXPECT_EQ(r.glyphs[3].color.a, 0);  // laid out, but invisible
  EXPECT_EQ(r.glyphs[0].color.a, 255);
  // Right-aligned: the line ends at the rectangle's right edge.
  const Rect rect = label->rectTransform()->rect();
  // The gap before the first glyph and the line's width should add up to the full width of 200.
  // The tolerance allows for a glyph's drawn edge not matching its advance.
  EXPECT_NEAR(r.lines[0].width + (r.glyphs[0].min.x - rect.xMin()), rect.width, 3.0f);
  // Bold widens the text.
  label->SetText("<b>abc</b>");
  const float bold = label->layout().lines[0].width;
  label->SetText("abc");
  EXPECT_GT(bold, label->layout().lines[0].width);
}

TEST_F(TextTest, ScaledCanvasesRenderGlyphsAtScreenResolution) {
  Text* label = Label("Wg", 200, 40);
  const TextLayoutResult& one = label->layout();
  ASSERT_EQ(one.glyphs.size(), 2u);
  // Both widths are copied, as the reference may show the new layout after the scale changes.
  const float unitWidth = one.glyphs[0].max.x - one.glyphs[0].min.x;
  const float uvWidth = one.glyphs[0].uvMax.x - one.glyphs[0].uvMin.x;
  label->canvas()->SetScaleFactor(2);
  const TextLayoutResult& two = label->layout();
  // The same size in units, from a bitmap twice as wide.
  EXPECT_NEAR(two.glyphs[0].max.x - two.glyphs[0].min.x, unitWidth, 1.0f);
  // Texture coordinates are fractions of the atlas, so the ratio measures pixels only while the
  // atlas keeps its size. The margin leaves room for rounding to whole pixels.
  EXPECT_NEAR((two.glyphs[0].uvMax.x - two.glyphs[0].uvMin.x) / uvWidth, 2.0f, 0.25f);
}

TEST_F(TextTest, MissingFontNamesTheFont) {
  testing::LogCapture log;
  std::string error;
  EXPECT_EQ(Font::Load({"NoSuchFont-Regular.ttf"}, &error), nullptr);
  // rfind with position 0 tests only the start, so whatever follows "not found in" may differ
  // between machines.
  EXPECT_EQ(error.rfind("font 'NoSuchFont-Regular.ttf' not found in ", 0), 0u) << error;
  EXPECT_TRUE(log.ContainsPart("font 'NoSuchFont-Regular.ttf' not found"));
  // A missing fallback is left out; the font still works.
  auto font = Font::Load({"DejaVuSans.ttf", "NoSuchFallback.ttf"});
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->faces().size(), 1u);
}

TEST_F(TextTest, AtlasStartingOverLaysLabelsOutAgain) {
  Text* label = Label("Atlas", 200, 40);
  const std::uint32_t generation = label->layout().atlasGeneration;
  // Nothing touches the label itself: layout() has to notice that the atlas started over and build
  // anew, or its glyphs would point at texture space that is no longer theirs.
  GlyphAtlas::Shared().Clear();
  EXPECT_NE(label->layout().atlasGeneration, generation);
  EXPECT_EQ(label->layout().glyphs.size(), 5u);
}

TEST_F(TextTest, ScreenshotOfLatinChineseAndRichText) {
  Canvas* canvas = MakeCanvas("Labels");
  MakeImage(canvas->transform(), "Panel", 0, 0, 320, 240, Color(0.12f, 0.14f, 0.2f, 1));
  auto add = [&](float y, const std::string& text, int size, TextAnchor anchor, bool rich) {
    auto* t = MakeRect(canvas->transform(), "Label", 10, y, 300, 36)->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(anchor);
    t->SetSupportRichText(rich);
    return t;
  };
  add(195, "Crisp launcher 1.0", 22, TextAnchor::MiddleLeft, false);
  add(150, "\xE6\xAD\xA3\xE5\x9C\xA8\xE6\xA3\x80\xE6\x9F\xA5\xE6\x9B\xB4\xE6\x96\xB0 (checking updates)", 18,
      TextAnchor::MiddleCenter, false);
  add(105, "<b>Bold</b> <i>italic</i> <color=#FFCC00>gold</color> <size=28>big</size>", 18, TextAnchor::MiddleLeft, true);
  // The tag asks for the right while the anchor says left, so the picture shows which of them
  // decides.
  add(60, "<align=right><color=#66FF66>\xE4\xB8\x8B\xE8\xBD\xBD\xE5\xAE\x8C\xE6\x88\x90</color> 100%</align>", 18,
      TextAnchor::MiddleLeft, true);
  Text* wrapped = add(5, "A long sentence wraps onto a second line here.", 14, TextAnchor::UpperLeft, false);
  // Narrower than the 300 units that add gives, so that the sentence has to break.
  wrapped->rectTransform()->SetSizeDelta({200, 50});
  platform::Image shot = Render();
  EXPECT_LE(renderer().drawCalls(), 2);  // the panel, then every label from one atlas
  const auto result = testing::CompareWithReference(shot, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/labels.png",
                                                    CRISP_SCREENSHOT_DIR, 24, 40);
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
}  // namespace crisp::platform::ui
