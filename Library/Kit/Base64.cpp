/*
 * Converts between bytes and Base64 text on top of OpenSSL's block coder. Encode works in slices
 * because that coder counts in int; Decode strips white space and checks length, padding and
 * alphabet itself, then takes the padding bytes off the result.
 */
#include "Library/Kit/Base64.h"

#include <openssl/evp.h>

#include <limits>
#include <stdexcept>

namespace crisp::base64 {
namespace {

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void Malformed(const char* why) {
  throw std::invalid_argument(std::string("The input is not a valid Base-64 string: ") + why);
}

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  // Each started group of 3 bytes gives 4 characters, so 4 bytes need (4 + 2) / 3 * 4 = 8; the
  // extra one holds the terminating NUL that EVP_EncodeBlock writes.
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  // EVP_EncodeBlock takes an int length; encode in slices of whole 3-byte groups.
  constexpr std::size_t Slice = std::numeric_limits<int>::max() / 4 * 3;
  std::size_t written = 0;
  for (std::size_t at = 0; at < bytes.size(); at += Slice) {
    std::size_t n = std::min(Slice, bytes.size() - at);
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                                                        bytes.data() + at, static_cast<int>(n)));
  }
  text.resize(written);
  return text;
}

std::vector<std::uint8_t> Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) compact.push_back(c);
  }
  if (compact.size() % 4 != 0) Malformed("its length is not a multiple of 4");
  std::size_t padding = 0;
  // Reading the last but one character is in bounds: a non-empty text has at least 4 characters
  // after the length check.
  if (!compact.empty() && compact.back() == '=') padding = compact[compact.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < compact.size() - padding; ++i) {
    if (!InAlphabet(compact[i])) Malformed(compact[i] == '=' ? "padding inside the text" : "a character outside the alphabet");
  }
  if (compact.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) Malformed("the text is too long");
  std::vector<std::uint8_t> bytes(compact.size() / 4 * 3);
  int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                          static_cast<int>(compact.size()));
  if (n < 0) Malformed("undecodable");
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" yields 3, and 3 - 2 leaves the one byte
  // "M".
  bytes.resize(static_cast<std::size_t>(n) - padding);
  return bytes;
}

}  // namespace crisp::base64
