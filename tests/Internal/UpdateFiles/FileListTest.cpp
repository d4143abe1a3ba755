/*
 * Feeds literal text to the list and version parsers and compares the results with values written
 * out by hand, with no engine, network or disk involved. The server list form is strict, so one
 * bad line refuses the whole text, while the local index form skips bad lines and keeps the rest.
 * Later tests compare and update entry lists, check the version's two text forms, and bound the
 * delays of the retry backoff.
 */
#include <gtest/gtest.h>

#include "Internal/FileEntry.h"
#include "Internal/Version.h"

namespace crisp {
namespace {

// Two well-formed digests of 32 lower-case hex digits. They differ, so an entry that picked up the
// wrong digest would show.
const std::string A = "0123456789abcdef0123456789abcdef";
const std::string B = "fedcba9876543210fedcba9876543210";

TEST(FileList, ServerListSplitsAtCrLfAndIgnoresExtraFields) {
  auto list = FileList::ParseServerList("a.ab|" + A + "|10\r\nsub/b.bin|" + B + "|0|extra|more\r\n");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);  // the empty text after the last CR LF is no entry
  EXPECT_EQ((*list)[0], (FileEntry{"a.ab", A, 10}));
  EXPECT_EQ((*list)[1], (FileEntry{"sub/b.bin", B, 0}));
  EXPECT_TRUE(FileList::ParseServerList("")->empty());
}

TEST(FileList, ServerListRefusesEveryMalformedLine) {
  // Each case is appended to this valid line, so a refusal means that one bad line rejects the
  // whole list. The case "listed twice" depends on it too, since its line is well formed and fails
  // only because a.ab is already taken.
  const std::string ok = "a.ab|" + A + "|1\r\n";
  struct Case {
    const char* what;
    // A std::string rather than a char pointer, because the NUL case carries a zero byte inside
    // the name and is built with an explicit length of 6.
    std::string line;
  } cases[] = {
      {"html error page", "<html><body>502 Bad Gateway</body></html>"},
      {"two fields", "a.ab|" + A},
      {"bare LF list", "a.ab|" + A + "|1\nb.ab|" + B + "|2"},
      {"negative size", "c.ab|" + A + "|-1"},
      {"size not an integer", "c.ab|" + A + "|1.5"},
      {"size beyond 32 bits", "c.ab|" + A + "|4294967296"},
      {"empty size", "c.ab|" + A + "|"},
      {"upper-case digest", "c.ab|0123456789ABCDEF0123456789ABCDEF|1"},
      {"short digest", "c.ab|0123|1"},
      {"parent component", "../c.ab|" + A + "|1"},
      {"inner parent", "x/../../c.ab|" + A + "|1"},
      {"dot component", "./c.ab|" + A + "|1"},
      {"absolute", "/etc/c.ab|" + A + "|1"},
      {"backslash", "x\\c.ab|" + A + "|1"},
      {"trailing slash", "dir/|" + A + "|1"},
      {"empty name", "|" + A + "|1"},
      {"double slash", "a//c.ab|" + A + "|1"},
      {"query", "c.ab?x|" + A + "|1"},
      {"fragment", "c.ab#x|" + A + "|1"},
      {"percent", "c%2e.ab|" + A + "|1"},
      {"space", "c d.ab|" + A + "|1"},
      {"NUL", std::string("c\0.ab|", 6) + A + "|1"},
      {"lone CR", "c.ab\r|" + A + "|1"},
      {"own file files.txt", "files.txt|" + A + "|1"},
      {"own file version.txt", "version.txt|" + A + "|1"},
      {"own file sign.txt", "sign.txt|" + A + "|1"},
      {"overlong component", std::string(FileList::MaxNameComponent + 1, 'x') + "|" + A + "|1"},
      {"listed twice", "a.ab|" + B + "|2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(FileList::ParseServerList(ok + c.line + "\r\n", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(FileList, SafeNamesAcceptPlainNestedNames) {
  // These sit just inside the rules: "...a" starts with dots but is no dot component, and
  // files.txt is reserved as a whole top-level name, so "files.txt.bak" and "x/files.txt" pass.
  for (const char* name : {"a.ab", "ABManifest.abmanifest", "Dir_1/sub-2/x.y.z", "...a", "files.txt.bak", "x/files.txt"}) {
    EXPECT_TRUE(FileList::IsSafeName(name)) << name;
  }
}

TEST(FileList, PackedNamesAreBundlesButNotTheManifest) {
  EXPECT_TRUE(FileList::IsPacked("x.ab"));
  // An ending that merely begins with ".ab" counts as packed, which is why the manifest, whose
  // ending does so too, has to be excluded explicitly.
  EXPECT_TRUE(FileList::IsPacked("dir/x.abc"));
  EXPECT_FALSE(FileList::IsPacked("ABManifest.abmanifest"));
  EXPECT_FALSE(FileList::IsPacked("data.bin"));
}

TEST(FileList, IndexReadsAnyLineEndAndSkipsMalformedLines) {
  std::vector<std::string> skipped;
  // CR LF, a lone CR and a lone LF each end a line here. Entries a, b, c and e survive; "broken
  // line" and d, whose size is "x", are reported as skipped, and the blank line counts as neither.
  auto index = FileList::ParseIndex("a|" + A + "|1\r\nb|" + B + "|2\rc|" + A + "|3\n\nbroken line\nd|" + A + "|x\ne|" + B + "|5",
                                    &skipped);
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0].name, "a");
  EXPECT_EQ(index[1].name, "b");
  EXPECT_EQ(index[2].name, "c");
  EXPECT_EQ(index[3], (FileEntry{"e", B, 5}));
  EXPECT_EQ(skipped.size(), 2u);
}

TEST(FileList, IndexRoundTripsThroughItsLfForm) {
  std::vector<FileEntry> entries{{"a.ab", A, 1}, {"dir/b", B, 22}};
  const std::string text = FileList::FormatIndex(entries);
  EXPECT_EQ(text, "a.ab|" + A + "|1\ndir/b|" + B + "|22\n");
  EXPECT_EQ(FileList::ParseIndex(text), entries);
  EXPECT_EQ(*FileList::ParseServerList(FileList::FormatServerList(entries)), entries);
}

TEST(FileList, ChangedComparesDigestsOfTheFirstSameNamedEntryOnly) {
  // "same" differs in size alone (1 against 999) and is not reported. "dup" is reported because
  // its first local entry has digest A, although the second matches the server. "gone" exists only
  // locally and is ignored. The result keeps the server's order.
  const std::vector<FileEntry> locals{{"same", A, 1}, {"changed", A, 1}, {"dup", A, 1}, {"dup", B, 1}, {"gone", A, 1}};
  const std::vector<FileEntry> server{{"same", A, 999}, {"changed", B, 1}, {"dup", B, 1}, {"new", A, 7}};
  const auto changed = FileList::Changed(server, locals);
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(changed[0].name, "changed");
  EXPECT_EQ(changed[1].name, "dup");
  EXPECT_EQ(changed[2].name, "new");
}

TEST(FileList, RecordUpdatesTheFirstSameNamedEntryOrAppends) {
  // The first "a" is replaced in place, the second keeps its digest and size 2, and "n" goes to
  // the end.
  std::vector<FileEntry> locals{{"a", A, 1}, {"a", A, 2}};
  FileList::Record(locals, {"a", B, 9});
  FileList::Record(locals, {"n", B, 3});
  EXPECT_EQ(locals, (std::vector<FileEntry>{{"a", B, 9}, {"a", A, 2}, {"n", B, 3}}));
}

TEST(VersionText, FormsAndJson) {
  EXPECT_EQ(Version{}.ToString(), "[0.0.0][][r:0][b:0]");
  // Build comes before revision in the initializer, but the text form prints revision first: 37 is
  // the build and appears as b:37, 58 the revision and appears as r:58.
  Version v{1, 2, 0, 37, 58, "2024-05-01 10:00"};
  EXPECT_EQ(v.ToString(), "[1.2.0][2024-05-01 10:00][r:58][b:37]");
  EXPECT_EQ(v.ToJson(), R"({"major":1,"minor":2,"patch":0,"build":37,"revision":58,"time":"2024-05-01 10:00"})");
  EXPECT_EQ(*Version::Parse(v.ToJson(), true), v);
}

TEST(VersionText, ParsingFillsPresentMembersAndRefusesWhatIsNoVersion) {
  auto partial = Version::Parse(R"({"build":4,"other":[1,2],"time":"t"})", false);
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->build, 4);
  EXPECT_EQ(partial->time, "t");
  EXPECT_EQ(partial->major, 0);
  EXPECT_FALSE(Version::Parse(R"({"build":4})", true));  // a remote file needs major, minor and build
  // All of these fail even in the lenient mode, where absent members are allowed: a present member
  // must have the right type and fit, and 3000000000 is above the 32-bit signed maximum of
  // 2147483647.
  for (const char* bad : {"<html>captive portal</html>", "", "[1,2]", R"({"major":"1","minor":0,"build":1})",
                          R"({"major":1,"minor":0,"build":3000000000})", R"({"major":1,"minor":0,"build":1.5})",
                          R"({"major":1,"minor":0,"build":1,"time":5})", R"({"major":1,)"}) {
    EXPECT_FALSE(Version::Parse(bad, false)) << bad;
  }
}

}  // namespace
}  // namespace crisp

#include "Library/Kit/RetryBackoff.h"

namespace crisp {
namespace {

TEST(RetryBackoff, DoublesFromTheMinimumToTheCeilingWithJitterAndResets) {
  RetryBackoff backoff(0.5f, 30.0f);
  // The ceiling doubles from 0.5 to 16, and the next value, 32, is cut to 30 and stays there.
  // Jitter may lower a delay to half its ceiling, so the third one lies between 1 and 2.
  const float ceilings[] = {0.5f, 1, 2, 4, 8, 16, 30, 30, 30};
  for (float ceiling : ceilings) {
    const float delay = backoff.NextDelay();
    EXPECT_GE(delay, ceiling / 2) << ceiling;
    EXPECT_LE(delay, ceiling) << ceiling;
  }
  backoff.Reset();
  // Without the reset this delay would be at least 15.
  EXPECT_LE(backoff.NextDelay(), 0.5f);
}

}  // namespace
}  // namespace crisp
