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
  EXPECT_EQ(JsonMember(nlohmann::json::array({1}), "handle"), nullptr);
}

struct IntCase {
  const char* json;
  std::optional<std::int64_t> expected;
};

TEST(JsonDocumentTest, Int64FromNumbersAndNumericTexts) {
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

TEST(JsonDocumentTest, TextOfAnyMember) {
  EXPECT_EQ(JsonAsText(nlohmann::json::parse(R"("MsgOnPay")")), "MsgOnPay");
  EXPECT_EQ(JsonAsText(nlohmann::json::parse("12")), "12");
  EXPECT_EQ(JsonAsText(nlohmann::json::parse(R"({"a": [1, 2]})")), R"({"a":[1,2]})");
}

}  // namespace
}  // namespace crisp::platform
