// Triple-DES and digests against the openssl, md5sum and sha1sum command lines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Library/Kit/Base64.h"
#include "Library/Kit/Digest.h"
#include "Library/Kit/EncryptKit.h"
#include "KitTestSupport.h"
#include "common/TempDir.h"

namespace crisp {
namespace {

using testing::Bytes;
using testing::TempDir;

// Checks EncryptKit's Triple-DES and digests by giving the same bytes to the openssl, md5sum and
// sha1sum tools through files in a temporary directory, and checks digest formatting and Base64
// against fixed strings. KeyHex links the two sides: the cipher key is the MD5 digest of the key
// text, so openssl gets it as 32 hex digits, or 16 bytes. The text calls are the byte calls with
// Base64 around the cipher bytes.
std::string KeyHex(const std::string& key) { return EncryptKit::ComputeHash(key, "x2"); }

TEST(EncryptKitTest, CipherTextDecryptsWithOpensslAndBack) {
  TempDir dir;
  const std::string key = "s3cret key \xE6\x97\xA5";
  // Sizes 0 and 8 end on a block boundary, so padding adds a full block: 0 gives 8 bytes and 8
  // gives 16. Size 7 is padded by one byte to 8, and 1000 grows to 1008.
  for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{1000}}) {
    SCOPED_TRACE(size);
    Bytes plain = testing::MixedData(size, 5);
    testing::WriteFileBytes(dir / "plain", plain);
    Bytes ours = EncryptKit::TripleDESC(key, std::span<const std::uint8_t>(plain));
    EXPECT_EQ(ours.size(), (size / 8 + 1) * 8);  // PKCS7 always pads
    testing::WriteFileBytes(dir / "ours", ours);
    const std::string openssl = "openssl enc -des-ede -nosalt -K " + KeyHex(key);
    auto decrypted = testing::RunTool(openssl + " -d -in '" + (dir / "ours") + "' -out '" + (dir / "back") + "'");
    ASSERT_EQ(decrypted.exitCode, 0);
    EXPECT_EQ(testing::ReadFileBytes(dir / "back"), plain);

    // des-ede is the ECB form without an IV, so equal key and input give equal output, and both
    // cipher texts can be compared byte for byte.
    auto encrypted = testing::RunTool(openssl + " -in '" + (dir / "plain") + "' -out '" + (dir / "theirs") + "'");
    ASSERT_EQ(encrypted.exitCode, 0);
    Bytes theirs = testing::ReadFileBytes(dir / "theirs");
    EXPECT_EQ(theirs, ours);
    EXPECT_EQ(EncryptKit::DeTripleDESC(key, std::span<const std::uint8_t>(theirs)), plain);
  }
}

TEST(EncryptKitTest, TextFormIsBase64OfTheUtf8CipherBytes) {
  const std::string key = "key";
  const std::string value = "player=42;gold=\xE9\x87\x91";
  std::string cipher = EncryptKit::TripleDESC(key, value);
  Bytes raw = EncryptKit::TripleDESC(key, std::span<const std::uint8_t>(testing::ToBytes(value)));
  EXPECT_EQ(cipher, base64::Encode(raw));
  EXPECT_EQ(EncryptKit::DeTripleDESC(key, cipher), value);
}

TEST(EncryptKitTest, BadInputFailsTheCall) {
  std::string cipher = EncryptKit::TripleDESC("right", "some longer secret text here");
  // The cipher text holds no check value, so a wrong key shows up in the padding of the last
  // block. Key and text are fixed, which gives the same outcome on each run.
  EXPECT_THROW(EncryptKit::DeTripleDESC("wrong", cipher), std::runtime_error);
  EXPECT_THROW(EncryptKit::DeTripleDESC("right", "not base64!"), std::invalid_argument);
  EXPECT_THROW(EncryptKit::DeTripleDESC("right", "QUJD"), std::runtime_error);  // 3 bytes: no whole block
  // EXPECT_THROW does not hand over the exception, so the call is repeated to read its message.
  try {
    EncryptKit::DeTripleDESC("right", "QUJD");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Triple-DES input of 3 bytes is not a whole number of 8-byte blocks");
  }
}

TEST(EncryptKitTest, DigestsMatchMd5sumAndSha1sum) {
  TempDir dir;
  for (const std::string& text : {std::string(), std::string("abc"), std::string("h\xC3\xA9llo\nworld")}) {
    testing::WriteFileBytes(dir / "t", testing::ToBytes(text));
    // The tools print the digest before the file name, so only the first 32 or 40 characters are
    // kept.
    std::string md5 = testing::RunTool("md5sum '" + (dir / "t") + "'").output.substr(0, 32);
    std::string sha1 = testing::RunTool("sha1sum '" + (dir / "t") + "'").output.substr(0, 40);
    EXPECT_EQ(EncryptKit::ComputeHash(text, "x2"), md5);
    EXPECT_EQ(EncryptKit::SHA1Key(text), sha1);
    auto digest = EncryptKit::ComputeHash(text);
    EXPECT_EQ(digest::FormatBytes(digest, "x2"), md5);
  }
}

TEST(DigestFormatTest, FormatsEachByte) {
  const Bytes bytes{0x00, 0x0A, 0xFF};
  EXPECT_EQ(digest::FormatBytes(bytes, "x2"), "000aff");
  EXPECT_EQ(digest::FormatBytes(bytes, "X2"), "000AFF");
  // Without a width the leading zero is dropped: the bytes become "0", "a" and "ff".
  EXPECT_EQ(digest::FormatBytes(bytes, "x"), "0aff");
  EXPECT_EQ(digest::FormatBytes(bytes, "D3"), "000010255");
  EXPECT_THROW(digest::FormatBytes(bytes, "q2"), std::invalid_argument);
  EXPECT_THROW(digest::FormatBytes(bytes, ""), std::invalid_argument);
}

TEST(Base64Test, DecodesStrictlyAndSkipsLineBreaks) {
  EXPECT_EQ(base64::Encode(testing::ToBytes("ab")), "YWI=");
  EXPECT_EQ(base64::Decode("YW\r\nI="), testing::ToBytes("ab"));
  EXPECT_EQ(base64::Decode("YWJj"), testing::ToBytes("abc"));
  EXPECT_EQ(base64::Decode(""), Bytes{});
  // In order: missing padding, data after padding, too few bits for a byte, a character outside
  // the alphabet, padding alone, and padding after a full group.
  for (const char* bad : {"YWI", "YW=I", "Y===", "YW*=", "====", "YWJj="}) {
    EXPECT_THROW(base64::Decode(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace crisp
