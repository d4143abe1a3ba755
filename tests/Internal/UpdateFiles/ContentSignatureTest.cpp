#include <gtest/gtest.h>

#include "Internal/ContentSignature.h"

namespace crisp {
namespace {

class ContentSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ContentSignature::GenerateKeyPair(&privateKey, &publicKey, &error)) << error;
  }
  std::string privateKey, publicKey;
};

TEST_F(ContentSignatureTest, VerifiesOnlyTheSignedMessageUnderItsKey) {
  std::string error;
  auto signature = ContentSignature::Sign(privateKey, "message", &error);
  ASSERT_TRUE(signature) << error;
  EXPECT_TRUE(ContentSignature::Verify(publicKey, *signature, "message"));
  EXPECT_FALSE(ContentSignature::Verify(publicKey, *signature, "messagE"));

  std::string otherPrivate, otherPublic;
  ASSERT_TRUE(ContentSignature::GenerateKeyPair(&otherPrivate, &otherPublic, &error));
  EXPECT_FALSE(ContentSignature::Verify(otherPublic, *signature, "message"));
  EXPECT_EQ(*ContentSignature::PublicKeyOf(privateKey, &error), publicKey);
}

TEST_F(ContentSignatureTest, FilesSignatureBindsTheBuildNumber) {
  std::string error;
  const std::string list = "a.ab|0123456789abcdef0123456789abcdef|1\r\n";
  auto signature = ContentSignature::Sign(privateKey, ContentSignature::FilesMessage(7, list), &error);
  ASSERT_TRUE(signature);
  EXPECT_TRUE(ContentSignature::Verify(publicKey, *signature, ContentSignature::FilesMessage(7, list)));
  EXPECT_FALSE(ContentSignature::Verify(publicKey, *signature, ContentSignature::FilesMessage(8, list)));
}

TEST_F(ContentSignatureTest, MalformedKeysAndSignaturesAreInvalidNotFatal) {
  std::string error;
  const std::string signature = *ContentSignature::Sign(privateKey, "m", &error);
  for (const std::string& bad : {std::string(), std::string("not base64!"), signature.substr(0, 40),
                                 signature.substr(0, 44) + " " + signature.substr(44), std::string(200, 'A')}) {
    EXPECT_FALSE(ContentSignature::Verify(publicKey, bad, "m")) << bad;
  }
  for (const std::string& key : {std::string(), std::string("AAAA"), publicKey + "AAAA", std::string("@@@@")}) {
    EXPECT_FALSE(ContentSignature::Verify(key, signature, "m")) << key;
  }
  EXPECT_FALSE(ContentSignature::Sign("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", "m", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace crisp
