// The LZMA file format as FileKit writes and reads it, against xz as the peer.
#include <gtest/gtest.h>

#include "Library/Kit/FileKit.h"
#include "Library/Kit/LzmaFormat.h"
#include "Library/Kit/ZipKit.h"
#include "KitTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

namespace crisp {
namespace {

using testing::Bytes;
using testing::LogCapture;
using testing::TempDir;
using platform::LogType;

// Packs and unpacks LZMA files through FileKit, ZipKit and lzma::Encode, with xz reading our files
// and writing some for us. The file starts with 13 bytes: one properties byte, a four-byte
// dictionary size and an eight-byte content size, both little-endian, followed by the stream.
// Header builds the expected start for a given size, and Encode makes packed data in memory that
// the tests then extend or damage. Failures are judged by the empty or false answer together with
// the text in the captured log.
Bytes Header(std::int64_t size) {
  Bytes header{0x5D, 0x00, 0x00, 0x40, 0x00};
  // The low byte goes first: size 10000 is 0x2710, so the field is 10 27 followed by six zero
  // bytes. The cast to unsigned makes the shift work on the plain bit pattern, for negative sizes
  // too.
  for (int i = 0; i < 8; ++i) header.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> (8 * i)));
  return header;
}

// lzma::Encode hands its output to a callback in pieces, and this joins them into one buffer.
Bytes Encode(const Bytes& input) {
  Bytes out;
  lzma::Encode(input, [&](std::span<const std::uint8_t> c) { out.insert(out.end(), c.begin(), c.end()); });
  return out;
}

TEST(LzmaFileTest, EmptyFileHasTheFixedHeaderAndDecodesToEmpty) {
  TempDir dir;
  testing::WriteFileBytes(dir / "empty", {});
  ASSERT_TRUE(FileKit::CompressLZMA(dir / "empty", dir / "out/empty.lzma"));
  Bytes packed = testing::ReadFileBytes(dir / "out/empty.lzma");
  // Stops the test before the iterator range below could run past a short file.
  ASSERT_GE(packed.size(), 13u);
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 13), Header(0));

  // Unpacking an empty file writes no bytes, so the old content disappears only if the target is
  // truncated when it is opened.
  testing::WriteFileBytes(dir / "stale", testing::ToBytes("old content"));
  ASSERT_TRUE(FileKit::UncompressLZMA(dir / "out/empty.lzma", dir / "stale"));
  EXPECT_TRUE(testing::ReadFileBytes(dir / "stale").empty());
}

TEST(LzmaFileTest, RoundTripsThroughFilesAndMemory) {
  TempDir dir;
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{3'000'000}}) {
    Bytes data = testing::MixedData(size, static_cast<unsigned>(size));
    testing::WriteFileBytes(dir / "plain", data);
    ASSERT_TRUE(FileKit::CompressLZMA(dir / "plain", dir / "packed"));
    Bytes packed = testing::ReadFileBytes(dir / "packed");
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 13), Header(static_cast<std::int64_t>(size)));

    ASSERT_TRUE(FileKit::UncompressLZMA(dir / "packed", dir / "file-to-file"));
    EXPECT_EQ(testing::ReadFileBytes(dir / "file-to-file"), data) << size;
    // The arguments swap roles between the overloads: with two paths the source comes first, but
    // with bytes in memory the first argument is the target path.
    ASSERT_TRUE(FileKit::UncompressLZMA(dir / "bytes-to-file", packed));
    EXPECT_EQ(testing::ReadFileBytes(dir / "bytes-to-file"), data) << size;
    EXPECT_EQ(ZipKit::UncompressLZMA(packed), data) << size;
  }
}

TEST(LzmaFileTest, DecodesExactlyTheSizeFieldEvenWithTrailingBytes) {
  Bytes data = testing::MixedData(10000);
  Bytes packed = Encode(data);
  // The size field says 10000, so decoding must stop there and leave the eight added bytes alone.
  packed.insert(packed.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  auto out = ZipKit::UncompressLZMA(packed);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->size(), 10000u);
  EXPECT_EQ(*out, data);

  packed[1] = packed[2] = packed[3] = packed[4] = 0xFF;  // a 4 GiB dictionary is not reserved
  EXPECT_EQ(ZipKit::UncompressLZMA(packed), data);
}

TEST(LzmaFileTest, XzDecodesOurFiles) {
  TempDir dir;
  Bytes data = testing::MixedData(1'500'000);
  testing::WriteFileBytes(dir / "plain", data);
  ASSERT_TRUE(FileKit::CompressLZMA(dir / "plain", dir / "ours.lzma"));
  auto result = testing::RunTool("xz --format=lzma -d -c '" + (dir / "ours.lzma") + "' > '" + (dir / "by-xz") + "'");
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_EQ(testing::ReadFileBytes(dir / "by-xz"), data);
}

TEST(LzmaFileTest, ReadsFilesWrittenByXzWithUnknownSizeAndEndMarker) {
  TempDir dir;
  Bytes data = testing::MixedData(800'000, 3);
  testing::WriteFileBytes(dir / "plain", data);
  auto result = testing::RunTool("xz --format=lzma -k -c '" + (dir / "plain") + "' > '" + (dir / "xz.lzma") + "'");
  ASSERT_EQ(result.exitCode, 0);
  Bytes packed = testing::ReadFileBytes(dir / "xz.lzma");
  ASSERT_GE(packed.size(), 13u);
  // Makes sure that xz really wrote the unknown-size form. Otherwise the decoder would stop by the
  // count, and the end marker would go untested.
  ASSERT_EQ(Bytes(packed.begin() + 5, packed.begin() + 13), Bytes(8, 0xFF));  // -1: size unknown

  ASSERT_TRUE(FileKit::UncompressLZMA(dir / "xz.lzma", dir / "ours"));
  EXPECT_EQ(testing::ReadFileBytes(dir / "ours"), data);
  EXPECT_EQ(ZipKit::UncompressLZMA(packed), data);
}

TEST(LzmaFileTest, BadInputFailsCleanlyWithAReason) {
  Bytes good = Encode(testing::MixedData(50000));
  Bytes flipped = good;
  // Starting at byte 20 leaves the 13-byte header intact, so the failure has to come from the
  // stream and not from a header check.
  for (std::size_t i = 20; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes hugeSize = good;
  // The size field fills bytes 5 to 12 with the low byte first, so i == 7 is the top byte; 0x7F
  // there keeps the number positive.
  for (int i = 0; i < 8; ++i) hugeSize[5 + i] = i == 7 ? 0x7F : 0xFF;  // INT64_MAX
  Bytes negativeSize = good;
  // -1 stands for an unknown size, so -2 is the nearest negative value that has no meaning.
  for (int i = 0; i < 8; ++i) negativeSize[5 + i] = i == 0 ? 0xFE : 0xFF;  // -2
  Bytes badProperties = good;
  // The properties byte packs three settings as (pb * 5 + lp) * 9 + lc, which reaches at most (4 *
  // 5 + 4) * 9 + 8 = 224.
  badProperties[0] = 225;
  // The header promises 3 bytes and a dictionary of almost 4 GiB, but no stream follows. The
  // expected reason is a decoding error, not a failed allocation.
  Bytes hugeDictionary = Header(3);
  hugeDictionary[1] = hugeDictionary[2] = hugeDictionary[3] = hugeDictionary[4] = 0xFF;
  Bytes tiny = Bytes{0x5D, 0, 0};

  struct Case {
    const char* name;
    Bytes data;
    const char* reason;
  };
  const Case cases[] = {
      {"corrupt stream", flipped, "LZMA decoding"},
      {"truncated stream", truncated, "truncated"},
      {"size beyond any stream", hugeSize, "exceeds what"},
      {"negative size", negativeSize, "LZMA size field -2 is invalid"},
      {"invalid properties", badProperties, "properties byte 225 is invalid"},
      {"forged dictionary, no stream", hugeDictionary, "LZMA decoding"},
      {"shorter than the header", tiny, "too short"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the counts apart: the three calls below must log one
    // exception each.
    LogCapture log;
    EXPECT_FALSE(ZipKit::UncompressLZMA(c.data).has_value());
    EXPECT_FALSE(FileKit::UncompressLZMA(dir / "out", c.data));
    testing::WriteFileBytes(dir / "in.lzma", c.data);
    EXPECT_FALSE(FileKit::UncompressLZMA(dir / "in.lzma", dir / "out2"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out2"));  // created before anything was read
    auto exceptions = log.Texts(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 3u);
    for (const auto& text : exceptions) EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

TEST(LzmaFileTest, AFailingWriteIsFalseWithTheReason) {
  TempDir dir;
  // /dev/full can be opened, but writing to it fails for lack of space. Output that fits in one
  // buffer may meet that error only at the final flush, so the flush has to be checked as well as
  // the writes before it.
  for (std::size_t size : {std::size_t{1000}, std::size_t{9'000'000}}) {  // within one buffer, and many
    SCOPED_TRACE(size);
    Bytes data(size, 0x41);
    data[size / 2] = 0x42;
    testing::WriteFileBytes(dir / "plain", data);
    LogCapture log;
    EXPECT_FALSE(FileKit::UncompressLZMA("/dev/full", Encode(data)));
    EXPECT_FALSE(FileKit::CompressLZMA(dir / "plain", "/dev/full"));
    auto texts = log.Texts(LogType::Exception);
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& text : texts) EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
  }
}

TEST(LzmaFileTest, MissingSourceIsFalseAndCreatesNoFile) {
  TempDir dir;
  EXPECT_FALSE(FileKit::CompressLZMA(dir / "missing", dir / "a/out"));
  EXPECT_FALSE(FileKit::UncompressLZMA(dir / "missing", dir / "b/out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a/out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "b/out"));
  // Unpacking makes the target's directory before it finds the source missing, so "b" stays behind
  // without a file in it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "b"));
}

TEST(LzmaFileTest, RefusesToUnpackAFileOntoItself) {
  TempDir dir;
  Bytes data = testing::MixedData(5000);
  testing::WriteFileBytes(dir / "plain", data);
  ASSERT_TRUE(FileKit::CompressLZMA(dir / "plain", dir / "packed"));
  Bytes packed = testing::ReadFileBytes(dir / "packed");
  LogCapture log;
  // Opening the target for writing would truncate the source before it was read, so the check for
  // the same file has to come first. The comparisons below show that both files keep their bytes.
  EXPECT_FALSE(FileKit::UncompressLZMA(dir / "packed", dir / "packed"));
  EXPECT_FALSE(FileKit::CompressLZMA(dir / "plain", dir / "plain"));
  EXPECT_EQ(testing::ReadFileBytes(dir / "packed"), packed);
  EXPECT_EQ(testing::ReadFileBytes(dir / "plain"), data);
  EXPECT_TRUE(log.ContainsPart("are the same file"));
}

}  // namespace
}  // namespace crisp
