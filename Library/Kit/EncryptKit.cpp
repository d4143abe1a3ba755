/*
 * Encrypts and decrypts with two-key Triple-DES and makes text digests. The cipher methods go
 * through Run, which hashes the pass-phrase into the cipher key, feeds the input to OpenSSL and
 * lets it add or strip the padding. The text overloads wrap this in Base64: encryption encodes
 * last, decryption decodes first. Nothing is kept between calls except the fetched algorithms.
 */
#include "Library/Kit/EncryptKit.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "Library/Kit/Base64.h"
#include "Library/Kit/Digest.h"

namespace crisp {
namespace {

constexpr std::size_t BlockSize = 8;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherDeleter {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// Fetched once: the two-key EDE cipher in ECB mode lives in OpenSSL's default provider.
const EVP_CIPHER* TwoKeyTripleDes() {
  static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr));
  if (!cipher) throw std::runtime_error("Triple-DES (DES-EDE-ECB) is not available");
  return cipher.get();
}

std::vector<std::uint8_t> Run(std::string_view key, std::span<const std::uint8_t> input, bool encrypt) {
  // Padded cipher text comes in whole blocks; an empty input passes this test but fails in the
  // final step, which expects a padding block.
  if (!encrypt && input.size() % BlockSize != 0) {
    throw std::runtime_error(
        fmt::format("Triple-DES input of {} bytes is not a whole number of {}-byte blocks", input.size(), BlockSize));
  }
  // The 16 digest bytes are exactly the two 8-byte DES keys that this cipher takes, so a
  // pass-phrase of any length fits.
  digest::Md5Digest secret = digest::Md5(Bytes(key));
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), TwoKeyTripleDes(), secret.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1) {
    throw std::runtime_error("Triple-DES could not be set up");
  }
  // Padding adds 1 to 8 bytes: 5 bytes encrypt to 8, and 8 bytes to 16, which the extra block
  // covers.
  std::vector<std::uint8_t> out(input.size() + BlockSize);
  std::size_t written = 0;
  constexpr std::size_t Slice = 1 << 30;  // EVP counts in int
  for (std::size_t at = 0; at < input.size(); at += Slice) {
    int n = 0;
    int count = static_cast<int>(std::min(Slice, input.size() - at));
    // The context carries its state from slice to slice, so the slices form one message with one
    // padding at its end.
    if (EVP_CipherUpdate(ctx.get(), out.data() + written, &n, input.data() + at, count) != 1) {
      throw std::runtime_error("Triple-DES failed");
    }
    written += static_cast<std::size_t>(n);
  }
  int n = 0;
  // When decrypting, OpenSSL holds back the last block until here to check and remove its padding.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &n) != 1) {
    // Empties the thread's OpenSSL error queue, so that a later call does not find this failure
    // there.
    ERR_clear_error();
    throw std::runtime_error("Triple-DES padding is invalid: wrong key or corrupt data");
  }
  written += static_cast<std::size_t>(n);
  out.resize(written);
  return out;
}

}  // namespace

std::string EncryptKit::TripleDESC(std::string_view key, std::string_view value) {
  return base64::Encode(Run(key, Bytes(value), true));
}

std::vector<std::uint8_t> EncryptKit::TripleDESC(std::string_view key, std::span<const std::uint8_t> value) {
  return Run(key, value, true);
}

std::string EncryptKit::DeTripleDESC(std::string_view key, std::string_view value) {
  std::vector<std::uint8_t> plain = Run(key, base64::Decode(value), false);
  return std::string(plain.begin(), plain.end());
}

std::vector<std::uint8_t> EncryptKit::DeTripleDESC(std::string_view key, std::span<const std::uint8_t> value) {
  return Run(key, value, false);
}

std::array<std::uint8_t, 16> EncryptKit::ComputeHash(std::string_view strToEncrypt) {
  return digest::Md5(Bytes(strToEncrypt));
}

std::string EncryptKit::ComputeHash(std::string_view strToEncrypt, std::string_view format) {
  return digest::FormatBytes(digest::Md5(Bytes(strToEncrypt)), format);
}

std::string EncryptKit::SHA1Key(std::string_view strToEncrypt) {
  return digest::FormatBytes(digest::Sha1(Bytes(strToEncrypt)), "x2");
}

}  // namespace crisp
