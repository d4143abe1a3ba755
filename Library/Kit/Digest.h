// MD5 and SHA-1 digests (OpenSSL EVP) and the per-byte text form of digests.
// Stateless and thread-safe. Failures throw std::runtime_error (std::invalid_argument for a
// format text that is not a per-byte numeric format).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crisp::digest {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;

Md5Digest Md5(std::span<const std::uint8_t> bytes);
Sha1Digest Sha1(std::span<const std::uint8_t> bytes);

// MD5 of a file's bytes, read in large chunks on a helper thread while the digest runs.
Md5Digest Md5OfFile(const std::string& path);

// Each byte written with a numeric format and concatenated: "x2" gives two lower-case hexadecimal
// digits per byte, "X2" upper-case, "x" without leading zero; "D3" or "d" decimal with at least
// that many digits.
std::string FormatBytes(std::span<const std::uint8_t> bytes, std::string_view format);

}  // namespace crisp::digest
