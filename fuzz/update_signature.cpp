// Signature and public-key texts of the signed lists. The input is split into a key text, a
// signature text and a message; nothing may crash, a forged signature never verifies under the
// fixed key, and a real signature of the message always does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Internal/ContentSignature.h"

namespace {

struct Keys {
  std::string privateKey, publicKey;
  Keys() {
    std::string error;
    if (!crisp::ContentSignature::GenerateKeyPair(&privateKey, &publicKey, &error)) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Keys keys;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string_view::npos ? first : text.find('\n', first + 1);
  const std::string_view key = text.substr(0, first);
  const std::string_view signature = first == std::string_view::npos ? std::string_view() : text.substr(first + 1, second - first - 1);
  const std::string_view message = second == std::string_view::npos ? std::string_view() : text.substr(second + 1);

  (void)crisp::ContentSignature::ParsePublicKey(key);
  (void)crisp::ContentSignature::ParseSignature(signature);
  (void)crisp::ContentSignature::Verify(key, signature, message);
  if (crisp::ContentSignature::Verify(keys.publicKey, signature, message)) std::abort();  // forged without the key
  std::string error;
  auto real = crisp::ContentSignature::Sign(keys.privateKey, message, &error);
  if (!real || !crisp::ContentSignature::Verify(keys.publicKey, *real, message)) std::abort();
  return 0;
}
