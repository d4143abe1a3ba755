/*
 * Checks number formatting and parsing, and the text given for objects, pointers and types that
 * have no text of their own.
 */
#include <gtest/gtest.h>

#include "platform/app/TextForm.h"

using namespace crisp::platform;

TEST(TextFormTest, FixedTextAndParsingUseTheOneCulture) {
  EXPECT_EQ(FixedText(2.25, 1), "2.2");  // the exact binary value rounds half to even
  EXPECT_EQ(FixedText(0.96, 1), "1.0");
  EXPECT_EQ(FixedText(-3.0, 0), "-3");
  float f = -1;
  EXPECT_TRUE(ParseFloat(" 1.5 ", f));
  EXPECT_EQ(f, 1.5f);
  EXPECT_TRUE(ParseFloat("+2E-3", f));
  EXPECT_FLOAT_EQ(f, 0.002f);
  for (const char* bad : {"", "1,5", "abc", "1.5x", " ", "+-5", "+-.5e25"}) {
    // The 7 is a marker: a refused text must leave the caller's value untouched.
    f = 7;
    EXPECT_FALSE(ParseFloat(bad, f)) << bad;
    EXPECT_EQ(f, 7) << bad;
  }
  double d = 0;
  EXPECT_TRUE(ParseDouble("123456789.125", d));
  EXPECT_EQ(d, 123456789.125);
  EXPECT_EQ(TextForm(1e20f), "1E+20");
  // A double with no fraction prints without a decimal point.
  EXPECT_EQ(TextForm(123456.0), "123456");
}

namespace {
struct Described {
  std::string Describe() const { return "Panel (crisp::ViewBase)"; }
};
struct Opaque {
  int x = 0;
};
}  // namespace

// A Describe method supplies the text, also through a pointer. A null pointer gives an empty text,
// and a type without a text form falls back to its type name.
TEST(TextFormTest, ObjectsPointersAndValuesWithoutATextForm) {
  Described d;
  const Described* none = nullptr;
  EXPECT_EQ(TextForm(d), "Panel (crisp::ViewBase)");
  EXPECT_EQ(TextForm(&d), "Panel (crisp::ViewBase)");
  EXPECT_EQ(TextForm(none), "");
  EXPECT_EQ(TextForm(Opaque{}), "(anonymous namespace)::Opaque");
  EXPECT_EQ(TextForm(std::string("text")), "text");
}
