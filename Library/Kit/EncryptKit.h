// Two-key Triple-DES (ECB, PKCS7) under a key derived from a pass-phrase, and text digests.
// The cipher key is always the MD5 digest of the UTF-8 bytes of `key` (keys 1 and 3 equal);
// the kit keeps no key of its own. Stateless and thread-safe.
// Failures (a wrong key, corrupt input, malformed Base64) throw: std::invalid_argument for
// malformed Base64, std::runtime_error for cipher input that does not decrypt.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crisp {

class EncryptKit {
 public:
  // UTF-8 bytes of `value` encrypted, as Base64 text.
  static std::string TripleDESC(std::string_view key, std::string_view value);
  static std::vector<std::uint8_t> TripleDESC(std::string_view key, std::span<const std::uint8_t> value);

  // Base64 text decrypted, read as UTF-8.
  static std::string DeTripleDESC(std::string_view key, std::string_view value);
  static std::vector<std::uint8_t> DeTripleDESC(std::string_view key, std::span<const std::uint8_t> value);

  // The 16-byte MD5 digest of the UTF-8 bytes.
  static std::array<std::uint8_t, 16> ComputeHash(std::string_view strToEncrypt);
  // The MD5 digest, each byte written with `format` ("x2": two lower-case hexadecimal digits).
  static std::string ComputeHash(std::string_view strToEncrypt, std::string_view format);
  // The SHA-1 digest as 40 lower-case hexadecimal digits.
  static std::string SHA1Key(std::string_view strToEncrypt);
};

}  // namespace crisp
