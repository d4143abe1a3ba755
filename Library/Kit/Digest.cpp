/*
 * Computes MD5 and SHA-1 digests through OpenSSL and writes bytes out as text. The digest
 * functions share one path: a cached algorithm starts a Hasher, which takes the input in one or
 * more updates and yields a fixed-size array. A file is fed chunk by chunk, so memory use does not
 * grow with its size. FormatBytes is independent of the hashing and first parses its format text.
 */
#include "Library/Kit/Digest.h"

#include <openssl/evp.h>

#include <charconv>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "Library/Kit/FileIO.h"

namespace crisp::digest {
namespace {

struct ContextDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Accumulates a digest of one algorithm.
class Hasher {
 public:
  explicit Hasher(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), md, nullptr) != 1) throw std::runtime_error("digest unavailable");
  }
  void Update(std::span<const std::uint8_t> bytes) {
    if (EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()) != 1) throw std::runtime_error("digest failed");
  }
  // N must equal the algorithm's digest length, since OpenSSL writes that many bytes into the
  // array whatever N is.
  template <std::size_t N>
  std::array<std::uint8_t, N> Final() {
    std::array<std::uint8_t, N> out{};
    unsigned length = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &length) != 1 || length != N) {
      throw std::runtime_error("digest failed");
    }
    return out;
  }

 private:
  Context ctx_;
};

struct MdDeleter {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

// Fetched once: an implicit fetch on every digest would look the algorithm up each time.
EVP_MD* Fetched(const char* name) {
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (!md) throw std::runtime_error(fmt::format("digest {} unavailable", name));
  return md;
}

const EVP_MD* Md5Algorithm() {
  // Initialization of a local static is thread-safe, and if the fetch throws, the next call tries
  // again.
  static const std::unique_ptr<EVP_MD, MdDeleter> md(Fetched("MD5"));
  return md.get();
}

const EVP_MD* Sha1Algorithm() {
  static const std::unique_ptr<EVP_MD, MdDeleter> md(Fetched("SHA1"));
  return md.get();
}

struct ByteFormat {
  bool hex = true;
  bool upper = false;
  int width = 0;
};

// The letter picks base and case, the digits after it the minimum width: "X2" gives upper-case
// hexadecimal of width 2, "d" decimal of width 0, that is without leading zeros.
ByteFormat ParseFormat(std::string_view format) {
  if (format.empty()) throw std::invalid_argument("empty byte format");
  ByteFormat parsed;
  switch (format[0]) {
    case 'x': break;
    case 'X': parsed.upper = true; break;
    case 'd':
    case 'D': parsed.hex = false; break;
    default: throw std::invalid_argument(fmt::format("unsupported byte format \"{}\"", format));
  }
  std::string_view digits = format.substr(1);
  if (!digits.empty()) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed.width);
    // The digits must be used up, so "x2y" is refused, and the width may not exceed 99.
    if (ec != std::errc() || end != digits.data() + digits.size() || parsed.width > 99) {
      throw std::invalid_argument(fmt::format("unsupported byte format \"{}\"", format));
    }
  }
  return parsed;
}

}  // namespace

Md5Digest Md5(std::span<const std::uint8_t> bytes) {
  Hasher hasher(Md5Algorithm());
  hasher.Update(bytes);
  return hasher.Final<16>();
}

Sha1Digest Sha1(std::span<const std::uint8_t> bytes) {
  Hasher hasher(Sha1Algorithm());
  hasher.Update(bytes);
  return hasher.Final<20>();
}

Md5Digest Md5OfFile(const std::string& path) {
  Hasher hasher(Md5Algorithm());
  io::ReadChunks(path, [&](std::span<const std::uint8_t> chunk) { hasher.Update(chunk); });
  return hasher.Final<16>();
}

std::string FormatBytes(std::span<const std::uint8_t> bytes, std::string_view format) {
  ByteFormat parsed = ParseFormat(format);
  if (parsed.hex && !parsed.upper && parsed.width == 2) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      text[2 * i] = Digits[bytes[i] >> 4];
      text[2 * i + 1] = Digits[bytes[i] & 15];
    }
    return text;
  }
  std::string text;
  for (std::uint8_t b : bytes) {
    if (!parsed.hex) {
      // The width is a minimum: with "D3" byte 7 becomes "007", with "D1" byte 200 stays "200".
      fmt::format_to(std::back_inserter(text), "{:0{}d}", b, parsed.width);
    } else if (parsed.upper) {
      fmt::format_to(std::back_inserter(text), "{:0{}X}", b, parsed.width);
    } else {
      fmt::format_to(std::back_inserter(text), "{:0{}x}", b, parsed.width);
    }
  }
  return text;
}

}  // namespace crisp::digest
