// Triple-DES cipher text, as Base64 text and as bytes, under a key taken from the input. Bad input
// is refused with the documented failures only; whatever is encrypted decrypts to itself.
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/Kit/EncryptKit.h"
#include "Library/Kit/TextEncoding.h"
#include "fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  crisp::fuzz::Input input(data, size);
  const auto keyBytes = input.Bytes(input.Byte() % 24);
  const std::string key(keyBytes.begin(), keyBytes.end());
  const auto rest = input.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

  try {
    (void)crisp::EncryptKit::DeTripleDESC(key, text);
  } catch (const std::invalid_argument&) {
  } catch (const std::runtime_error&) {
  }
  try {
    std::vector<std::uint8_t> plain = crisp::EncryptKit::DeTripleDESC(key, rest);
    FUZZ_CHECK(plain.size() < rest.size() && rest.size() % 8 == 0, "a plain text not shorter than its blocks");
  } catch (const std::runtime_error&) {
  }

  const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());
  const std::vector<std::uint8_t> sealed = crisp::EncryptKit::TripleDESC(key, rest);
  FUZZ_CHECK(sealed.size() % 8 == 0 && sealed.size() > bytes.size(), "cipher text is not whole padded blocks");
  FUZZ_CHECK(crisp::EncryptKit::DeTripleDESC(key, sealed) == bytes, "bytes did not survive encryption");
  const std::string wellFormed = crisp::text::ToWellFormedUtf8(text);
  FUZZ_CHECK(crisp::EncryptKit::DeTripleDESC(key, crisp::EncryptKit::TripleDESC(key, wellFormed)) == wellFormed,
             "text did not survive encryption");
  return 0;
}
