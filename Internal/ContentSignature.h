// Ed25519 signatures of the server's lists (OpenSSL 3). A signature file ("files.txt.sig",
// "version.txt.sig") holds the 64 signature bytes in Base64 on one line; a public key setting
// holds the 32 raw key bytes in Base64. The signature of "files.txt" covers the build number of
// the "version.txt" published with it, so an old list cannot be replayed under a newer version:
//   version.txt.sig  signs  the bytes of version.txt
//   files.txt.sig    signs  "crisp-files build " + build + "\n" followed by the bytes of files.txt
// Stateless; any thread. Nothing here throws: malformed keys and signatures are simply invalid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crisp {

class ContentSignature {
 public:
  ContentSignature() = delete;

  static std::string FilesMessage(std::int32_t build, std::string_view filesText);

  // True only for a well-formed key and a signature of exactly `message` by it.
  static bool Verify(std::string_view publicKeyBase64, std::string_view signatureText, std::string_view message);

  // The 64 signature bytes of a signature file's text (one Base64 line, surrounding white space
  // allowed); nothing for anything else.
  static std::optional<std::vector<std::uint8_t>> ParseSignature(std::string_view text);
  // The 32 key bytes of a Base64 public key; nothing for anything else.
  static std::optional<std::vector<std::uint8_t>> ParsePublicKey(std::string_view text);

  // Signing side (the content tool). `privateKeyPem` is a PKCS#8 PEM Ed25519 key. The signature
  // text ends in a line feed. Nothing (reason in `error`) for an unusable key.
  static std::optional<std::string> Sign(std::string_view privateKeyPem, std::string_view message, std::string* error);
  // A fresh key pair: the private key as PEM and the public key as Base64.
  static bool GenerateKeyPair(std::string* privateKeyPem, std::string* publicKeyBase64, std::string* error);
  // The Base64 public key of a PEM private key.
  static std::optional<std::string> PublicKeyOf(std::string_view privateKeyPem, std::string* error);
};

}  // namespace crisp
