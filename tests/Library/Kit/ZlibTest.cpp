// zlib data as FileKit writes and reads it, against Python's zlib as the peer.
#include <gtest/gtest.h>

#include "Library/Kit/FileKit.h"
#include "Library/Kit/ZlibFormat.h"
#include "KitTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

namespace crisp {
namespace {

using testing::Bytes;
using testing::LogCapture;
using testing::TempDir;

// Python's zlib decompresses the file, so a mistake shared by Compress and Uncompress cannot hide.
TEST(ZlibFileTest, WritesRfc1950AtLevel9ThatPythonInflates) {
  TempDir dir;
  Bytes data = testing::MixedData(700'000);
  testing::WriteFileBytes(dir / "plain", data);
  // Nothing in the test creates "sub", so Compress has to make the target's directory.
  ASSERT_TRUE(FileKit::Compress(dir / "plain", dir / "sub/packed"));
  Bytes packed = testing::ReadFileBytes(dir / "sub/packed");
  // A zlib stream has a two-byte header and a four-byte checksum at the end. The ASSERT also
  // guards the two index reads below.
  ASSERT_GE(packed.size(), 6u);
  EXPECT_EQ(packed[0], 0x78);
  EXPECT_EQ(packed[1], 0xDA);  // FLEVEL 3: maximum compression

  auto result = testing::RunTool("python3 -c \"import sys,zlib; d=open(sys.argv[1],'rb').read(); "
                                 "open(sys.argv[2],'wb').write(zlib.decompress(d))\" '" +
                                 (dir / "sub/packed") + "' '" + (dir / "by-python") + "'");
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_EQ(testing::ReadFileBytes(dir / "by-python"), data);
}

TEST(ZlibFileTest, InflatesWhatPythonCompresses) {
  TempDir dir;
  Bytes data = testing::MixedData(400'000, 11);
  testing::WriteFileBytes(dir / "plain", data);
  for (int level : {1, 6, 9}) {
    auto result = testing::RunTool("python3 -c \"import sys,zlib; d=open(sys.argv[1],'rb').read(); "
                                   "open(sys.argv[2],'wb').write(zlib.compress(d," +
                                   std::to_string(level) + "))\" '" + (dir / "plain") + "' '" + (dir / "py.z") + "'");
    ASSERT_EQ(result.exitCode, 0);
    ASSERT_TRUE(FileKit::Uncompress(dir / "py.z", dir / "from-file"));
    EXPECT_EQ(testing::ReadFileBytes(dir / "from-file"), data) << level;
    // This overload takes the target first and then the bytes, whereas the file overload above
    // takes the source first.
    ASSERT_TRUE(FileKit::Uncompress(dir / "from-bytes", testing::ReadFileBytes(dir / "py.z")));
    EXPECT_EQ(testing::ReadFileBytes(dir / "from-bytes"), data) << level;
  }
}

// The compressed form of nothing is still a stream with header and checksum. Zero bytes of input
// are an error instead, as the "empty" case of the next test shows.
TEST(ZlibFileTest, EmptyInputRoundTrips) {
  EXPECT_TRUE(zlib::Uncompress(zlib::Compress({})).empty());
}

TEST(ZlibFileTest, CorruptOrTruncatedDataIsFalseWithAReason) {
  Bytes good = zlib::Compress(testing::MixedData(100'000));
  Bytes badChecksum = good;
  // The last byte belongs to the checksum, so the data inflates fully and the error appears only
  // at the very end.
  badChecksum.at(badChecksum.size() - 1) ^= 1;
  Bytes badHeader = good;
  // The two header bytes, read as a big-endian number, must be a multiple of 31. 0x78DA is 30938 =
  // 998 * 31, but 0x12DA is 4826 and leaves 21.
  badHeader[0] = 0x12;
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3));
  struct Case {
    const char* name;
    Bytes data;
    const char* reason;
  };
  const Case cases[] = {
      {"checksum", badChecksum, "incorrect data check"},
      {"header", badHeader, "incorrect header check"},
      {"truncated", truncated, "truncated"},
      {"empty", {}, "truncated"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(FileKit::Uncompress(dir / "out", c.data));
    testing::WriteFileBytes(dir / "in", c.data);
    EXPECT_FALSE(FileKit::Uncompress(dir / "in", dir / "out"));
    auto texts = log.Texts(platform::LogType::Exception);
    // One log from the overload that takes bytes and one from the overload that takes a file.
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& text : texts) EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

// An absent source is an ordinary false, unlike corrupt data, which also logs. No empty target may
// be left behind either.
TEST(ZlibFileTest, MissingSourceIsFalseWithoutLogging) {
  TempDir dir;
  LogCapture log;
  EXPECT_FALSE(FileKit::Compress(dir / "missing", dir / "out"));
  EXPECT_FALSE(FileKit::Uncompress(dir / "missing", dir / "out"));
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

}  // namespace
}  // namespace crisp
