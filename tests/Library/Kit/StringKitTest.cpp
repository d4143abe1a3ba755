/*
 * Pins down the exact text that the string helpers produce for file sizes, durations, Base64,
 * hashes and first-letter case. Most checks sit on a boundary, such as a unit switch, a rounding
 * tie or an empty string.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "Library/Kit/StringExtension.h"
#include "Library/Kit/StringKit.h"

namespace crisp {
namespace {

using namespace std::chrono_literals;

// The number of decimal digits picks the unit, but the division is by powers of 1024, so results
// below 1 occur: 1000 has four digits and becomes 1000/1024 = 0.98KB, and 1000000 becomes 0.95MB.
// Trailing zeros are dropped, as in 1.5KB.
TEST(StringKitTest, ToFileSizeSwitchesUnitByDecimalDigits) {
  struct Case {
    std::int64_t size;
    const char* text;
  };
  const Case cases[] = {
      {0, "0B"},          {999, "999B"},        {1000, "0.98KB"},       {1536, "1.5KB"},
      {999999, "976.56KB"}, {1000000, "0.95MB"}, {1048576, "1MB"},      {999999999, "953.67MB"},
      {1000000000, "0.93GB"}, {1099511627776, "1TB"}, {-5, "-5B"},
      {1029, "1KB"},        // 1.0048828125 rounds down
      {1034, "1.01KB"},     // 1.009765625 rounds up
      {2058, "2.01KB"},     // 2.009765625
      {1126, "1.1KB"},      // 1.099609375
  };
  for (const Case& c : cases) EXPECT_EQ(StringKit::ToFileSize(c.size), c.text) << c.size;
}

TEST(StringKitTest, ToFileSizeRoundsTiesToEven) {
  // 1024 * 2.125 and 1024 * 2.375 are exact ties at the third decimal place.
  EXPECT_EQ(StringKit::ToFileSize(2176), "2.12KB");
  // 2432/1024 is 2.375, which goes up to the even 2.38, while 2.125 above goes down to 2.12.
  // Rounding halves up would give 2.13 there.
  EXPECT_EQ(StringKit::ToFileSize(2432), "2.38KB");
}

// Leading units appear only once they are reached, and the units below them are then kept even at
// zero, as in 123 days 00:00:00. A plain number counts as seconds.
TEST(StringKitTest, ToHMSAndToHM) {
  EXPECT_EQ(StringKit::ToHMS(65.0, "d"), "01:05");
  EXPECT_EQ(StringKit::ToHMS(65, "d"), "01:05");
  EXPECT_EQ(StringKit::ToHMS(std::chrono::seconds(65), "d"), "01:05");
  EXPECT_EQ(StringKit::ToHMS(1h + 2min + 5s, "d"), "01:02:05");
  EXPECT_EQ(StringKit::ToHMS(24h + 1h + 1min + 1s, "d"), "01d 01:01:01");
  EXPECT_EQ(StringKit::ToHMS(std::chrono::hours(24 * 123), "\xE5\xA4\xA9"), "123\xE5\xA4\xA9 00:00:00");
  EXPECT_EQ(StringKit::ToHMS(0.0, "d"), "00:00");
  EXPECT_EQ(StringKit::ToHM(59min, "d"), "59");
  EXPECT_EQ(StringKit::ToHM(61 * 60.0, "d"), "01:01");
  EXPECT_EQ(StringKit::ToHM(48h + 3min, " days"), "02 days 00:03");
  EXPECT_EQ(StringKit::ToHMS(59.9996, "d"), "01:00");  // seconds round to the millisecond first
}

TEST(StringKitTest, Base64OfUtf8Text) {
  EXPECT_EQ(StringKit::ToBase64("h\xC3\xA9"), "aMOp");
  EXPECT_EQ(StringKit::FromBase64("aMOp"), "h\xC3\xA9");
  EXPECT_EQ(StringKit::FromBase64(StringKit::ToBase64("")), "");
  EXPECT_THROW(StringKit::FromBase64("a"), std::invalid_argument);
}

TEST(StringExtensionTest, HashHexAndFirstLetters) {
  EXPECT_EQ(StringExtension::ComputeHash("abc", "x2"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(StringExtension::ComputeHex("\n"), "a");
  // Bytes are written without zero padding: 0x41, 0x01, 0xC3, 0xA9 give 41, 1, c3, a9. The byte
  // boundaries therefore cannot be recovered from the text.
  EXPECT_EQ(StringExtension::ComputeHex("A\x01\xC3\xA9"), "411c3a9");
  EXPECT_EQ(StringExtension::LowerFirst("ABC"), "aBC");
  EXPECT_EQ(StringExtension::UpperFirst("abc"), "Abc");
  EXPECT_EQ(StringExtension::LowerFirst(""), "");
  EXPECT_EQ(StringExtension::UpperFirst(""), "");
  EXPECT_EQ(StringExtension::UpperFirst("\xC3\xA9t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // é to É, only the first
  EXPECT_EQ(StringExtension::LowerFirst("1A"), "1A");
}

}  // namespace
}  // namespace crisp
