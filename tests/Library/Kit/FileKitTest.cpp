// FileKit's whole-file operations and their failure rules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "Library/Kit/FileIO.h"
#include "Library/Kit/FileKit.h"
#include "KitTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

namespace crisp {
namespace {

namespace fs = std::filesystem;
using platform::LogType;
using testing::Bytes;
using testing::LogCapture;
using testing::TempDir;

// Runs FileKit's read, write, copy, move, delete, time and hash calls on real files in a temporary
// directory, and checks the results with plain stream helpers, std::filesystem or md5sum as well
// as with FileKit itself. Failing FileKit calls answer false, zero or empty instead of throwing,
// so a LogCapture, created before the calls under test, tells a quiet answer from a logged one.
// The lower-level io::ReadChunks does let exceptions through to its caller.
TEST(FileKitTest, WritesCreateTheDirectoryAndReplaceTheFile) {
  TempDir dir;
  std::string path = dir / "a/b/c.txt";
  ASSERT_TRUE(FileKit::WriteAllText(path, "a much longer first content"));
  // The second text is shorter than the first, so a write that did not truncate would leave the
  // old tail behind.
  ASSERT_TRUE(FileKit::WriteText(path, "h\xC3\xA9"));
  EXPECT_EQ(testing::ReadFileBytes(path), (Bytes{'h', 0xC3, 0xA9}));  // UTF-8, no byte-order mark
  EXPECT_EQ(FileKit::ReadAllText(path), "h\xC3\xA9");
  ASSERT_TRUE(FileKit::WriteAllBytes(dir / "x/y.bin", Bytes{0, 1, 2}));
  EXPECT_EQ(FileKit::ReadAllBytes(dir / "x/y.bin"), (Bytes{0, 1, 2}));
  EXPECT_EQ(FileKit::GetFileSize(dir / "x/y.bin"), 3);
}

TEST(FileKitTest, TextIsReadByItsByteOrderMarkElseTheGivenEncoding) {
  TempDir dir;
  struct Case {
    TextEncoding encoding;
    Bytes file;
  };
  // Each row holds the same two characters, h and U+00E9, with the bytes expected on disk,
  // including the mark that the encoding writes first.
  const Case cases[] = {
      {TextEncoding::UTF8, {'h', 0xC3, 0xA9}},
      {TextEncoding::UTF8BOM, {0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}},
      {TextEncoding::Unicode, {0xFF, 0xFE, 'h', 0, 0xE9, 0}},
      {TextEncoding::BigEndianUnicode, {0xFE, 0xFF, 0, 'h', 0, 0xE9}},
      {TextEncoding::UTF32, {0xFF, 0xFE, 0, 0, 'h', 0, 0, 0, 0xE9, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FileKit::WriteAllText(dir / "t", "h\xC3\xA9", c.encoding));
    EXPECT_EQ(testing::ReadFileBytes(dir / "t"), c.file);
    // No encoding is passed, so the mark alone decides. The UTF-32 mark FF FE 00 00 begins with
    // the UTF-16 mark FF FE, so the longer one has to be recognised first.
    EXPECT_EQ(FileKit::ReadAllText(dir / "t"), "h\xC3\xA9");
  }
  // Without a mark the encoding argument decides; these four bytes are two little-endian UTF-16
  // units.
  testing::WriteFileBytes(dir / "plain16", Bytes{'h', 0, 0xE9, 0});
  EXPECT_EQ(FileKit::ReadAllText(dir / "plain16", TextEncoding::Unicode), "h\xC3\xA9");
}

TEST(FileKitTest, IllFormedUtf8IsReadAsReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string text;
  };
  // A valid start that breaks off counts once: E2 82 before "A" gives one replacement. Bytes that
  // cannot continue a sequence count singly: C0 is no legal lead byte and AF is a lone
  // continuation, so C0 AF gives two.
  const Case cases[] = {
      {"plain \xC3\xA9 \xF0\x9F\x98\x80", "plain \xC3\xA9 \xF0\x9F\x98\x80"},  // well-formed: unchanged
      {"a\xFF" "b", "a" + R + "b"},
      {"\xE2\x82" "A", R + "A"},             // a truncated sequence is one replacement
      {"\xC0\xAF", R + R},                   // overlong: each byte
      {"\xED\xA0\x80", R + R + R},          // a surrogate
      {"end\xF0\x9F\x98", "end" + R},       // cut off at the end
  };
  TempDir dir;
  for (const Case& c : cases) {
    testing::WriteFileBytes(dir / "t", testing::ToBytes(c.bytes));
    EXPECT_EQ(FileKit::ReadAllText(dir / "t"), c.text) << c.bytes;
  }
}

TEST(FileKitTest, MissingFilesGiveEmptyResultsWithoutLogging) {
  TempDir dir;
  LogCapture log;
  EXPECT_EQ(FileKit::ReadAllText(dir / "missing"), "");
  // The result is an optional, which keeps a missing file apart from an existing empty one.
  EXPECT_FALSE(FileKit::ReadAllBytes(dir / "missing").has_value());
  EXPECT_FALSE(FileKit::Delete(dir / "missing"));
  EXPECT_FALSE(FileKit::Move(dir / "missing", dir / "to"));
  EXPECT_FALSE(FileKit::Copy(dir / "missing", dir / "to"));
  EXPECT_EQ(FileKit::GetFileSize(dir / "missing"), 0);
  EXPECT_EQ(log.Count(), 0u);
  // Move and Copy must find the source missing before they create anything at the destination.
  EXPECT_FALSE(fs::exists(dir / "to"));
}

TEST(FileKitTest, FailuresAreLoggedAsExceptionsAndAnsweredEmpty) {
  TempDir dir;
  fs::create_directories(dir / "adir");
  testing::WriteFileBytes(dir / "file", Bytes{1});
  LogCapture log;
  EXPECT_EQ(FileKit::ReadAllText(dir / "adir/.."), "");  // a directory, not a file: treated as missing
  EXPECT_FALSE(FileKit::WriteAllBytes(dir / "adir", Bytes{1}));
  // The parent "file" is a regular file, so the directory for the target cannot be made.
  EXPECT_FALSE(FileKit::WriteAllText(dir / "file/inside", "x"));
  EXPECT_EQ(FileKit::GetLastWriteTime(dir / "missing"), 0);
  // After the two-byte mark only half a UTF-16 unit is left, so decoding fails and the text comes
  // back empty.
  testing::WriteFileBytes(dir / "utf16-odd", Bytes{0xFF, 0xFE, 'h'});
  EXPECT_EQ(FileKit::ReadAllText(dir / "utf16-odd"), "");
  // The two calls that once let their failure escape: a device has no file size, and "q2" is
  // no byte format.
  EXPECT_EQ(FileKit::GetFileSize("/dev/null"), 0);
  // Six calls log: the two writes, the write time, the odd UTF-16 text, the device size and this
  // format. The directory read above logs nothing, as for a missing file. The equal counts below
  // show that no entry of another type was added.
  EXPECT_EQ(FileKit::ComputeHash(Bytes{1, 2}, "q2"), "");
  auto texts = log.Texts(LogType::Exception);
  EXPECT_EQ(texts.size(), 6u);
  EXPECT_EQ(log.Count(), texts.size());
}

TEST(FileKitTest, MoveAndCopyReplaceTheDestinationAndMakeItsDirectory) {
  TempDir dir;
  testing::WriteFileBytes(dir / "src", testing::ToBytes("new"));
  testing::WriteFileBytes(dir / "old", testing::ToBytes("previous content"));
  ASSERT_TRUE(FileKit::Copy(dir / "src", dir / "old"));
  EXPECT_EQ(testing::ReadFileBytes(dir / "old"), testing::ToBytes("new"));
  ASSERT_TRUE(FileKit::Copy(dir / "src", dir / "deep/er/copy"));
  // A copy carries over the source's write time instead of getting the time of copying.
  EXPECT_EQ(FileKit::GetLastWriteTime(dir / "deep/er/copy"), FileKit::GetLastWriteTime(dir / "src"));
  ASSERT_TRUE(FileKit::Move(dir / "src", dir / "moved/here"));
  EXPECT_FALSE(fs::exists(dir / "src"));
  EXPECT_EQ(testing::ReadFileBytes(dir / "moved/here"), testing::ToBytes("new"));
  ASSERT_TRUE(FileKit::Delete(dir / "moved/here"));
  EXPECT_FALSE(fs::exists(dir / "moved/here"));
}

TEST(FileKitTest, MoveOrCopyOntoItselfKeepsTheFile) {
  TempDir dir;
  testing::WriteFileBytes(dir / "only", testing::ToBytes("the one copy"));
  fs::create_symlink(dir / "only", dir / "alias");
  // The same file is named in three ways: the identical path, a path with "./", and a symbolic
  // link. Comparing strings would catch only the first, and copying onto the file by another name
  // could truncate it before it is read.
  for (const std::string& to : {dir / "only", dir / "./only", dir / "alias"}) {
    EXPECT_TRUE(FileKit::Copy(dir / "only", to)) << to;
    EXPECT_TRUE(FileKit::Move(dir / "only", to)) << to;
    EXPECT_TRUE(FileKit::Move(to, dir / "only")) << to;
    EXPECT_EQ(testing::ReadFileBytes(dir / "only"), testing::ToBytes("the one copy")) << to;
  }
}

TEST(FileKitTest, LastWriteTimeIsLocalTicksSinceYearOne) {
  TempDir dir;
  testing::WriteFileBytes(dir / "f", Bytes{1});
  // 2020-01-01 00:00:00 UTC plus 0.5 s.
  timespec times[2] = {{1577836800, 500000000}, {1577836800, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
  std::time_t t = 1577836800;
  std::tm local{};
  localtime_r(&t, &local);
  // A tick is 100 ns, so a second is 10,000,000 ticks and the half second adds 5,000,000. The
  // large constant is 2020-01-01 counted from year one. The zone offset is added because the
  // result is local time: one hour east of UTC adds 36,000,000,000.
  std::int64_t expected = 637134336000000000 + local.tm_gmtoff * 10000000LL + 5000000;
  EXPECT_EQ(FileKit::GetLastWriteTime(dir / "f"), expected);
}

TEST(FileKitTest, HashesFilesAndBytesAsMd5sumDoes) {
  TempDir dir;
  Bytes data = testing::MixedData(9'000'000);  // several read chunks
  testing::WriteFileBytes(dir / "f", data);
  auto md5sum = testing::RunTool("md5sum '" + (dir / "f") + "'");
  ASSERT_EQ(md5sum.exitCode, 0);
  std::string expected = md5sum.output.substr(0, 32);
  EXPECT_EQ(FileKit::ComputeHash(dir / "f", "x2"), expected);
  // The path overload reads the file in pieces and the byte overload takes it whole; both must
  // reach the digest that md5sum prints.
  EXPECT_EQ(FileKit::ComputeHash(data, "x2"), expected);
  EXPECT_EQ(FileKit::ComputeHash(Bytes{}, "x2"), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(FileKit::ComputeHash(Bytes{}, "X2"), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(FileKitTest, ChunkedReadsDeliverTheWholeFileAndStopOnAFailingConsumer) {
  TempDir dir;
  Bytes data = testing::MixedData(5'500'000);
  testing::WriteFileBytes(dir / "f", data);
  Bytes seen;
  // Appending the chunks in the order of arrival shows any gap, repeat or swap when compared with
  // the source data.
  io::ReadChunks(dir / "f", [&](std::span<const std::uint8_t> chunk) { seen.insert(seen.end(), chunk.begin(), chunk.end()); });
  EXPECT_EQ(seen, data);

  int calls = 0;
  // The consumer's exception must come out of ReadChunks itself. The file has to be large enough
  // for a second chunk, or the throw would not be reached.
  EXPECT_THROW(io::ReadChunks(dir / "f",
                              [&](std::span<const std::uint8_t>) {
                                if (++calls == 2) throw std::runtime_error("consumer gave up");
                              }),
               std::runtime_error);
  EXPECT_EQ(calls, 2);  // the reader thread was stopped, not waited out
}

TEST(FileKitTest, HashOfAMissingFileIsEmptyAndLoggedAtLevelLog) {
  TempDir dir;
  LogCapture log;
  EXPECT_EQ(FileKit::ComputeHash(dir / "missing", "x2"), "");
  ASSERT_EQ(log.Messages().size(), 1u);
  // Hashing a missing file differs from the quiet calls above: it leaves one entry, of type Log
  // and not Exception.
  EXPECT_EQ(log.Messages()[0].type, LogType::Log);
  EXPECT_EQ(log.Messages()[0].text, "Could not find file '" + (dir / "missing") + "'.");
}

}  // namespace
}  // namespace crisp
