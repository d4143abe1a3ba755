/*
 * Runs a table of Content-Range header values through ParseContentRange and compares each result
 * with the expected range, where nullopt stands for a rejected value.
 */
#include "platform/web/ContentRange.h"

#include <gtest/gtest.h>

namespace crisp::platform {
namespace {

// Both ends are inclusive, so 10-10 is one byte and 0-10 would need a total of at least 11. The
// longest accepted row uses the largest signed 64-bit number as its total.
TEST(ContentRange, ReadsOnlyWellFormedSatisfiedRanges) {
  struct Case {
    const char* value;
    std::optional<ContentRange> range;
  };
  const Case cases[] = {
      {" bytes 0-499/1234\r\n", ContentRange{0, 499, 1234}},
      {"bytes 10-10/*", ContentRange{10, 10, ContentRange::UnknownTotal}},
      {"bytes 9223372036854775806-9223372036854775806/9223372036854775807",
       ContentRange{9223372036854775806, 9223372036854775806, 9223372036854775807}},
      {"bytes 5-4/10", std::nullopt},    // empty
      {"bytes 0-10/10", std::nullopt},   // past the end
      {"bytes */10", std::nullopt},      // unsatisfied
      {"bytes -1-5/10", std::nullopt},   // signs are not digits
      {"bytes 0-5/10x", std::nullopt},   // trailing text
      {"bytes 0-99999999999999999999/*", std::nullopt},  // beyond 64 bits
      {"items 0-5/10", std::nullopt},
      {"bytes 0 -5/10", std::nullopt},
      {"", std::nullopt},
  };
  // The value is added to the message because the loop shares one expectation and a failure would
  // not name its row.
  for (const Case& c : cases) EXPECT_EQ(ParseContentRange(c.value), c.range) << c.value;
}

}  // namespace
}  // namespace crisp::platform
