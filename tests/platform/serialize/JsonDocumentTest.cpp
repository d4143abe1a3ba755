/*
 * Checks the JSON document helpers: parsing text to an optional value, looking up members, and
 * converting values to integers or text. Bad input must come back as an empty result with a reason
 * in the error string, never as an exception. Depth is limited both when parsing and when writing,
 * so hostile nesting cannot exhaust the stack.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/serialize/JsonDocument.h"

namespace crisp::platform {
namespace {

TEST(JsonDocumentTest, ParseReportsFailures) {
  std::string error;
  EXPECT_FALSE(ParseJson("{\"handle\":", &error).has_value());
  EXPECT_FALSE(error.empty());
  auto doc = ParseJson(R"({"handle":"7","n":null})");
  ASSERT_TRUE(doc.has_value());
  ASSERT_NE(JsonMember(*doc, "handle"), nullptr);
  EXPECT_EQ(JsonMember(*doc, "missing"), nullptr);
  // Looking up a member in something that is not an object gives null, the same answer as for a
  // missing name.
  EXPECT_EQ(JsonMember(nlohmann::json::array({1}), "handle"), nullptr);
}

struct IntCase {
  const char* json;
  std::optional<std::int64_t> expected;
};

TEST(JsonDocumentTest, Int64FromNumbersAndNumericTexts) {
  // Covers the edges of each rule. A fraction counts if it is whole (3.0 but not 3.5), the 64-bit
  // limits are accepted and one above the upper limit is not. A text must be a number from first
  // to last character, with an optional sign and no spaces.
  const IntCase cases[] = {
      {"12", 12},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"3.0", 3},
      {"3.5", std::nullopt},
      {"1e30", std::nullopt},
      {"\"42\"", 42},
      {"\"-42\"", -42},
      {"\"+42\"", 42},
      {"\"42x\"", std::nullopt},
      {"\" 42\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"99999999999999999999\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(JsonAsInt64(nlohmann::json::parse(c.json)), c.expected) << c.json;
  }
}

// Nested(2, "[", "]", "1") gives [[1]].
std::string Nested(int depth, std::string_view open = "[", std::string_view close = "]", std::string_view leaf = "") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += leaf;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(JsonDocumentTest, NumbersOutOfRangeAreReportedNotThrown) {
  // A double ends near 1.8e308, so an exponent of 400 cannot be held, whatever the sign or the
  // place in the document.
  for (const char* text : {"[1e400]", "-1e400", R"({"a":{"b":[0, 1E+999]}})"}) {
    std::string error;
    EXPECT_FALSE(ParseJson(text, &error).has_value()) << text;
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
  }
}

TEST(JsonDocumentTest, DepthIsBoundedForParseAndText) {
  std::string error;
  auto deepest = ParseJson(Nested(JsonMaxDepth, "{\"a\":", "}", "1"), &error);
  ASSERT_TRUE(deepest.has_value()) << error;
  // Each level writes five characters to open and one to close, and the leaf adds one: 1000 levels
  // make 6001.
  EXPECT_EQ(JsonAsText(*deepest).size(), static_cast<std::size_t>(JsonMaxDepth * 6 + 1));

  // One level too many must already fail. The second text opens two levels per round, 200000 in
  // all.
  for (const std::string& text : {Nested(JsonMaxDepth + 1), Nested(100000, "{\"a\":[", "]}", "1")}) {
    error.clear();
    EXPECT_FALSE(ParseJson(text, &error).has_value());
    EXPECT_NE(error.find("deeper than 1000 levels"), std::string::npos) << error;
  }
  // Brackets inside texts, escaped quotes included, are not nesting.
  EXPECT_TRUE(ParseJson("[\"" + Nested(5000) + "\\\"[[[\"]").has_value());

  // Only code can build a deeper value; writing it as text refuses instead of overflowing.
  nlohmann::json built = 1;
  for (int i = 0; i < 20000; ++i) built = nlohmann::json::array({std::move(built)});
  EXPECT_EQ(JsonAsText(built, &error), "");
  EXPECT_NE(error.find("deeper than"), std::string::npos);
}

TEST(JsonDocumentTest, TextOfAnyMember) {
  EXPECT_EQ(JsonAsText(nlohmann::json::parse(R"("MsgOnPay")")), "MsgOnPay");
  EXPECT_EQ(JsonAsText(nlohmann::json::parse("12")), "12");
  EXPECT_EQ(JsonAsText(nlohmann::json::parse(R"({"a": [1, 2]})")), R"({"a":[1,2]})");
}

}  // namespace
}  // namespace crisp::platform
