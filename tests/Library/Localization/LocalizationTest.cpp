// Localization tables, their reader, and the components that show them.
#include <gtest/gtest.h>

#include "Library/Core/ByteReader.h"
#include "Library/Core/LocalizeText.h"
#include "tests/Library/Assets/AssetServiceFixture.h"

namespace crisp {
namespace {

using Table = std::unordered_map<std::string, std::string>;

// A line splits at its first run of equals signs, and leading ones are skipped: "a=b=c" gives a to
// "b=c", "d==e" gives d to "e", and "=k=v" gives k to "v". With nothing after the sign, as in
// "k=", there is no entry, so k keeps "v"; a value of blanks, as in "b=   ", is stored as an empty
// string.
TEST(ByteReaderTest, TablesFromLines) {
  struct Case {
    const char* name;
    std::string bytes;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"comment, trimmed value, escaped line feed, no equals sign",
       "// comment\ntitle=Hello World \nmulti=a\\nb\nno equals here\n",
       {{"title", "Hello World"}, {"multi", "a\nb"}}},
      {"equals signs", "a=b=c\nd==e\n=k=v\n=x\nk=\n", {{"a", "b=c"}, {"d", "e"}, {"k", "v"}}},
      {"tab before a comment still comments; a space does not", "\t//x=1\n //y=2\n", {{"//y", "2"}}},
      {"CR LF, bare CR, empty lines", "a=1\r\nb=2\rc=3\n\n\r\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"byte-order mark", "\xEF\xBB\xBFkey=value\n", {{"key", "value"}}},
      {"later keys replace earlier ones; white-space value is empty", "a=1\na=2\nb=   \n", {{"a", "2"}, {"b", ""}}},
      {"blank keys name nothing", "  =v\n\x01\x02k=v2", {{"k", "v2"}}},
      {"ill-formed UTF-8 is replaced", "k=\xff\xfe ok\n", {{"k", "\xEF\xBF\xBD\xEF\xBF\xBD ok"}}},
      {"Unicode spaces are trimmed", "k=\xE3\x80\x80v\xC2\xA0\n", {{"k", "v"}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteReader(c.bytes).ReadDictionary(), c.expected) << c.name;
}

// By default empty lines are skipped, so the first call passes two line feeds and returns "ab". A
// line ends at the CR alone, which leaves the LF of a CR LF pair to be read as an empty line when
// skipping is off. At the end the result is nullopt, not an empty string.
TEST(ByteReaderTest, ReadLineKeepsOrSkipsEmptyLines) {
  ByteReader reader(std::string("\n\nab\r\ncd"));
  EXPECT_EQ(reader.ReadLine(), "ab");
  EXPECT_EQ(reader.ReadLine(false), "");  // the LF after the CR
  EXPECT_EQ(reader.ReadLine(false), "cd");
  EXPECT_FALSE(reader.canRead());
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST(LocalizationFormat, PlaceholdersAndToleratedMistakes) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
    bool warns;
  };
  // Arguments are already text, so the number format D2 leaves "5" unpadded, while a width still
  // applies: 4 aligns right and -4 aligns left. A pattern that cannot be filled comes back
  // unchanged with a warning.
  const Case cases[] = {
      {"{0} coins", {"3"}, "3 coins", false},
      {"{1}-{0}", {"a", "b"}, "b-a", false},
      {"[{0,4}|{0,-4}]", {"x"}, "[   x|x   ]", false},
      {"{{literal}} {0:D2}", {"5"}, "{literal} 5", false},
      {"{1} missing", {"a"}, "{1} missing", true},
      {"stray { and }", {}, "stray { and }", true},
      {"{0", {"a"}, "{0", true},
  };
  for (const Case& c : cases) {
    testing::LogCapture log;
    EXPECT_EQ(Localization::FormatText(c.pattern, c.args), c.expected) << c.pattern;
    EXPECT_EQ(log.Count() > 0, c.warns) << c.pattern;
  }
}

// The language is static state shared between tests. It is set once the base fixture is up, and
// put back before that fixture is torn down.
class LocalizationTest : public testing::AssetServiceFixture {
 protected:
  void SetUp() override {
    AssetServiceFixture::SetUp();
    RegisterLocalizationTypes();
    Localization::SetLang("Assets/Content/Languages/ZH");
  }
  void TearDown() override {
    Localization::SetLang("Assets/Content/Languages/ZH");
    AssetServiceFixture::TearDown();
  }
};

TEST_F(LocalizationTest, TablesLoadThroughTheBundlesAndALanguageSwitchRefreshesLabels) {
  EXPECT_EQ(Localization::Get("UI", "title"), "\xe4\xbd\xa0\xe5\xa5\xbd");
  EXPECT_EQ(Localization::Format("UI", "coins", 3), "3 coins");
  EXPECT_EQ(Localization::Get("Missing", "title"), "");
  EXPECT_EQ(Localization::name2lang.count("Missing"), 1u);  // cached as empty

  auto* go = platform::GameObject::Create("Title");
  auto* label = go->AddComponent<platform::RichTextField>();
  auto* localize = go->AddComponent<LocalizeTMP_Text>();
  localize->type = "UI";
  localize->key = "title";
  // Runs on the looked-up text before it reaches the label, and again after a language switch, as
  // the "<b>Hello</b>" below shows.
  localize->onPostLocalize = [](const std::string& t) { return "<b>" + t + "</b>"; };
  localize->Localize();
  EXPECT_EQ(label->text(), "<b>\xe4\xbd\xa0\xe5\xa5\xbd</b>");

  // No Localize call follows: switching the language must itself refresh the live component.
  Localization::SetLang("Assets/Content/Languages/EN");
  EXPECT_EQ(label->text(), "<b>Hello</b>");
  platform::Object::DestroyImmediate(go);
  Localization::SetLang("Assets/Content/Languages/ZH");  // the destroyed component is not called
}

// The old text is cleared rather than left standing, so a missing key shows on screen as well as
// in the log. The logged path is "Caption/", without the root object "Window".
TEST_F(LocalizationTest, AMissingKeyEmptiesTheLabelAndLogsWhere) {
  auto* root = platform::GameObject::Create("Window");
  auto* go = platform::GameObject::Create("Caption");
  go->transform()->SetParent(root->transform(), false);
  auto* label = go->AddComponent<platform::TextField>();
  label->SetText("old");
  auto* localize = go->AddComponent<LocalizeText>();
  localize->type = "UI";
  localize->key = "nope";
  testing::LogCapture log;
  localize->Localize();
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(log.Texts(platform::LogType::Error),
            std::vector<std::string>{"Localization [<color=red>UI</color> - <color=red>nope</color>] not found, path: "
                                     "<color=green>Caption/</color>"});
}

}  // namespace
}  // namespace crisp
