/*
 * Checks the JSON form of the Serialization wrappers and how they are read back. With one type
 * argument the wrapper holds a list under "target"; with two it holds a map as parallel "keys" and
 * "values" arrays, paired by index.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Library/Kit/Serialization.h"
#include "platform/serialize/JsonRecord.h"

namespace crisp {
namespace {

TEST(SerializationTest, ListWrapperWritesItsTarget) {
  Serialization<int> wrapped(std::vector<int>{3, 1, 2});
  EXPECT_EQ(platform::ToJson(wrapped), R"({"target":[3,1,2]})");
  auto back = platform::FromJson<Serialization<int>>(R"({"target":[5,6]})");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->ToList(), (std::vector<int>{5, 6}));
}

// Only the one-entry map is compared as text, because unordered_map promises no iteration order.
// The three-entry map is compared after a round trip instead.
TEST(SerializationTest, MapWrapperWritesKeysAndValuesOnly) {
  Serialization<std::string, int> wrapped(std::unordered_map<std::string, int>{{"a", 1}});
  EXPECT_EQ(platform::ToJson(wrapped), R"({"keys":["a"],"values":[1]})");

  std::unordered_map<std::string, int> map{{"x", 1}, {"y", 2}, {"z", 3}};
  Serialization<std::string, int> several(map);
  auto back = platform::FromJson<Serialization<std::string, int>>(platform::ToJson(several));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->ToDictionary(), map);
}

// Pairing stops at the shorter array: three keys with two values give a=1 and b=2, and c is lost
// without failing the read.
TEST(SerializationTest, SurplusKeysOrValuesAreDropped) {
  auto threeKeys = platform::FromJson<Serialization<std::string, int>>(R"({"keys":["a","b","c"],"values":[1,2]})");
  ASSERT_TRUE(threeKeys.has_value());
  EXPECT_EQ(threeKeys->ToDictionary(), (std::unordered_map<std::string, int>{{"a", 1}, {"b", 2}}));

  auto threeValues = platform::FromJson<Serialization<int, int>>(R"({"keys":[7],"values":[1,2,3]})");
  ASSERT_TRUE(threeValues.has_value());
  EXPECT_EQ(threeValues->ToDictionary(), (std::unordered_map<int, int>{{7, 1}}));

  // A repeated key keeps its last value instead of failing the read.
  auto repeated = platform::FromJson<Serialization<int, int>>(R"({"keys":[1,1],"values":[5,6]})");
  ASSERT_TRUE(repeated.has_value());
  EXPECT_EQ(repeated->ToDictionary(), (std::unordered_map<int, int>{{1, 6}}));
}

// The overwrite replaces rather than merges: keys 1 and 2 are gone afterwards.
TEST(SerializationTest, ReadingReplacesThePreviousMap) {
  Serialization<int, int> wrapped(std::unordered_map<int, int>{{1, 1}, {2, 2}});
  ASSERT_TRUE(platform::FromJsonOverwrite(R"({"keys":[9],"values":[9]})", wrapped));
  EXPECT_EQ(wrapped.ToDictionary(), (std::unordered_map<int, int>{{9, 9}}));
}

}  // namespace
}  // namespace crisp
