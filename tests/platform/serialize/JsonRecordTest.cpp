/*
 * Writes registered records to JSON and reads them back, checking which fields take part and what
 * happens to values that do not fit. The suite registers its types once, and ToJson, FromJson and
 * FromJsonOverwrite then work from that registration. Reading is lenient about single members,
 * which keep their old value when unsuitable, but strict about the document, which must parse and
 * be an object.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/reflect/Reflect.h"
#include "platform/serialize/JsonDocument.h"
#include "platform/serialize/JsonRecord.h"

namespace crisp::platform {
namespace {

enum class Level : std::int16_t { Low = -1, High = 7 };

struct Point {
  int x = 0;
  int y = 0;
};

struct Base {
  std::int64_t id = 0;
};

// The defaults are mostly distinctive values, so a test can tell a member that was left alone from
// one that was overwritten.
struct Record : Base {
  std::string name = "none";
  int count = 3;
  float ratio = 0.1f;
  double exact = 0.5;
  bool on = false;
  Level level = Level::High;
  std::uint64_t big = 0;
  std::vector<int> list;
  // Elements this narrow let a small number such as 300 test the range check.
  std::array<std::int8_t, 2> pair{};
  std::vector<Point> points;
  Point origin;
  std::map<std::string, int> map;   // not written: maps go through wrapper records
  Record* self = nullptr;           // not written: pointers are references, not data
  int hidden = 9;                   // registered as non-public
  static inline int shared = 1;     // static: not written

  // Registered as a property, so it is neither written nor read: a "Twice" member in the input is
  // ignored like an unknown name.
  int Twice() const { return 2 * count; }
};

struct Hooked {
  std::vector<int> items;
  int sum = 0;
  // This counter and the next are not registered, so they count hook calls without appearing in
  // the JSON.
  int written = 0;
  int read = 0;
  void OnBeforeSerialize() {
    ++written;
    sum = 0;
    for (int i : items) sum += i;
  }
  void OnAfterDeserialize() { ++read; }
};

struct Outer {
  Hooked inner;
};

// Every tree level costs two levels of JSON nesting, one for the object and one for its children
// array.
struct Tree {
  int value = 0;
  std::vector<Tree> children;
};

void RegisterTypes() {
  Reflect<Point>("Point").Field<&Point::x>("x").Field<&Point::y>("y");
  Reflect<Base>("Base").Field<&Base::id>("id");
  Reflect<Record>("Record")
      .Base<Base>()
      .Field<&Record::name>("name")
      .Field<&Record::count>("count")
      .Field<&Record::ratio>("ratio")
      .Field<&Record::exact>("exact")
      .Field<&Record::on>("on")
      .Field<&Record::level>("level")
      .Field<&Record::big>("big")
      .Field<&Record::list>("list")
      .Field<&Record::pair>("pair")
      .Field<&Record::points>("points")
      .Field<&Record::origin>("origin")
      .Field<&Record::map>("map")
      .Field<&Record::self>("self")
      .Field<&Record::hidden>("hidden", Visibility::NonPublic)
      .Field<&Record::shared>("shared")
      .Property<&Record::Twice>("Twice");
  Reflect<Hooked>("Hooked").Field<&Hooked::items>("items").Field<&Hooked::sum>("sum");
  Reflect<Outer>("Outer").Field<&Outer::inner>("inner");
  Reflect<Tree>("Tree").Field<&Tree::value>("value").Field<&Tree::children>("children");
}

class JsonRecordTest : public ::testing::Test {
 protected:
  // Googletest calls this once before the first test of the suite, so the types are registered a
  // single time for all of them.
  static void SetUpTestSuite() { RegisterTypes(); }
};

TEST_F(JsonRecordTest, WritesPublicFieldsInDeclarationOrderCompactly) {
  Record r;
  r.id = 12;
  r.name = "a \"b\"";
  r.list = {1, 2};
  r.pair = {-1, 5};
  r.points = {{1, 2}};
  r.origin = {3, 4};
  r.level = Level::Low;
  // The largest 64-bit unsigned value, 2^64 - 1, would come out as -1 if written through a signed
  // type.
  r.big = 18446744073709551615ull;
  r.map = {{"k", 1}};
  // Members of the base come first, then those of Record in order. The float appears as 0.1 and
  // not with the digits it gains as a double, and the filled map is absent.
  EXPECT_EQ(ToJson(r),
            R"({"id":12,"name":"a \"b\"","count":3,"ratio":0.1,"exact":0.5,"on":false,"level":-1,)"
            R"("big":18446744073709551615,"list":[1,2],"pair":[-1,5],"points":[{"x":1,"y":2}],)"
            R"("origin":{"x":3,"y":4}})");
}

TEST_F(JsonRecordTest, RoundTripKeepsEveryWrittenValue) {
  Record r;
  r.id = -5;
  r.name = "ü";
  r.count = -7;
  r.ratio = 1.5f;
  r.exact = 1e-9;
  r.on = true;
  // 2^63 is one more than the signed maximum, so it must survive reading as an unsigned number.
  r.big = 1ull << 63;
  r.list = {3, 2, 1};
  r.points = {{1, 1}, {2, 2}};
  const std::string text = ToJson(r);
  std::optional<Record> back = FromJson<Record>(text);
  ASSERT_TRUE(back.has_value());
  // Comparing the second writing with the first covers every written field at once.
  EXPECT_EQ(ToJson(*back), text);
  EXPECT_EQ(back->big, 1ull << 63);
  EXPECT_EQ(back->name, "ü");
}

TEST_F(JsonRecordTest, ReadingFillsPresentMembersAndIgnoresTheRest) {
  const std::string text =
      R"({"count":42,"unknown":{"deep":[1,2]},"name":7,"Twice":100,"hidden":1,"shared":5,)"
      R"("level":7,"pair":[1,2,3],"origin":{"y":9,"z":1},"list":"no","exact":2})";
  std::optional<Record> r = FromJson<Record>(text);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->count, 42);
  EXPECT_EQ(r->name, "none");        // wrong kind: left at its default
  EXPECT_EQ(r->hidden, 9);           // not public
  EXPECT_EQ(Record::shared, 1);      // static
  EXPECT_EQ(r->level, Level::High);
  // The input has three elements and the array two: the first two are stored and the third is
  // dropped.
  EXPECT_EQ(r->pair, (std::array<std::int8_t, 2>{1, 2}));
  EXPECT_EQ(r->origin.x, 0);
  EXPECT_EQ(r->origin.y, 9);
  EXPECT_TRUE(r->list.empty());
  EXPECT_EQ(r->exact, 2.0);          // an integer into a double
  EXPECT_EQ(r->ratio, 0.1f);
}

TEST_F(JsonRecordTest, NumbersOutOfRangeOfTheFieldAreLeftAlone) {
  Record r;
  // 4294967296 is 2^32, which would be cut to 0 in a 32-bit int, so count keeps its 3. Array
  // elements are judged one by one: 300 is beyond an int8 and leaves 0, while -2 is stored. The
  // call still succeeds.
  ASSERT_TRUE(FromJsonOverwrite(R"({"count":4294967296,"pair":[300,-2],"big":-1})", r));
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.pair, (std::array<std::int8_t, 2>{0, -2}));
  EXPECT_EQ(r.big, 0u);
}

TEST_F(JsonRecordTest, BadTextIsReportedAndLeavesTheRecordAlone) {
  // Holds broken texts as well as valid JSON of the wrong kind: an array, a number and null are
  // refused because a record needs an object.
  for (const char* text : {"", "{", "[1]", "42", "{\"count\":}", "null"}) {
    Record r;
    std::string error;
    EXPECT_FALSE(FromJsonOverwrite(text, r, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(r.count, 3);
  }
}

TEST_F(JsonRecordTest, HooksRunBeforeWriteAndAfterRead) {
  Outer o;
  o.inner.items = {1, 2, 3};
  EXPECT_EQ(ToJson(o), R"({"inner":{"items":[1,2,3],"sum":6}})");
  // A record that is not const is written in place, so its own hook counter moves.
  EXPECT_EQ(o.inner.written, 1);
  std::optional<Outer> back = FromJson<Outer>(R"({"inner":{"items":[4]}})");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->inner.read, 1);
  EXPECT_EQ(back->inner.items, std::vector<int>{4});
  // A const record is written through a copy: its hook still runs, the record stays unchanged.
  const Outer fixed = o;
  EXPECT_EQ(ToJson(fixed), R"({"inner":{"items":[1,2,3],"sum":6}})");
  // The copy inherited a count of 1 and raised its own to 2, while the const record keeps its 1.
  EXPECT_EQ(fixed.inner.written, 1);
}

// One level gives {"children":[{}]}, so the nesting is twice the levels plus one for the innermost
// object.
std::string NestedTrees(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"children":[)";
  text += "{}";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

int Depth(const Tree& tree) {
  int depth = 0;
  // Follows first children in a loop, so measuring a deep tree takes no stack.
  for (const Tree* t = &tree; !t->children.empty(); t = &t->children[0]) ++depth;
  return depth;
}

TEST_F(JsonRecordTest, DeepInputIsRefusedWithAReasonAndWhatIsReadIsWrittenBack) {
  std::string error;
  EXPECT_FALSE(FromJson<Tree>(NestedTrees(100000), &error).has_value());
  EXPECT_NE(error.find("deeper than"), std::string::npos) << error;

  // The deepest document a reader accepts (each level an object and an array) reads in full, and
  // its record writes back to the same text.
  const int levels = (platform::JsonMaxDepth - 1) / 2;
  // With a limit of 1000, levels is 499 and the text nests 2 * 499 + 1 = 999 deep. One more level
  // would make 1001 and be refused.
  std::optional<Tree> tree = FromJson<Tree>(NestedTrees(levels), &error);
  ASSERT_TRUE(tree.has_value()) << error;
  EXPECT_EQ(Depth(*tree), levels);
  std::optional<Tree> again = FromJson<Tree>(ToJson(*tree), &error);
  ASSERT_TRUE(again.has_value()) << error;
  EXPECT_EQ(Depth(*again), levels);
}

TEST_F(JsonRecordTest, NumbersOutOfRangeAreAFailureNotAThrow) {
  std::string error;
  EXPECT_FALSE(FromJson<Record>(R"({"count":1e400})", &error).has_value());
  EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
}

TEST_F(JsonRecordTest, InvalidUtf8IsWrittenWithReplacements) {
  Record r;
  // The literal is split because a hex escape takes every hex digit after it, and b is one.
  r.name = std::string("a\xff") + "b";
  const std::string text = ToJson(r);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
  EXPECT_NE(text.find("\"name\":\"a\xEF\xBF\xBD" "b\""), std::string::npos) << text;
}

TEST_F(JsonRecordTest, UnregisteredTypesAreACallersBug) {
  struct Unknown {
    int a = 0;
  } u;
  // Bad text is reported through a return value, but a type never registered throws, as no input
  // could make the call work.
  EXPECT_THROW(ToJson(u), ReflectionError);
}

}  // namespace
}  // namespace crisp::platform
