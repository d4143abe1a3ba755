// Base64 text. A text is either refused with std::invalid_argument or decoded to bytes that
// encode back to the same text (line breaks and spaces aside; the unused bits of a last partial
// group are not kept). Bytes always survive encoding and decoding.
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/Kit/Base64.h"
#include "fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = crisp::fuzz::AsText(data, size);
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  }
  try {
    std::vector<std::uint8_t> bytes = crisp::base64::Decode(text);
    const std::string again = crisp::base64::Encode(bytes);
    FUZZ_CHECK(again.size() == compact.size(), "decoded length does not fit the text");
    // All but the last symbol before the padding carry only whole bits of the bytes.
    std::size_t padding = compact.size() - compact.find_last_not_of('=') - 1;
    if (compact.empty()) padding = 0;
    const std::size_t exact = compact.size() - padding - (padding > 0 ? 1 : 0);
    FUZZ_CHECK(again.compare(0, exact, compact, 0, exact) == 0, "decoded bytes encode to another text");
    FUZZ_CHECK(crisp::base64::Decode(again) == bytes, "a canonical text does not decode to its bytes");
  } catch (const std::invalid_argument&) {
  }
  const std::vector<std::uint8_t> raw(data, data + size);
  FUZZ_CHECK(crisp::base64::Decode(crisp::base64::Encode(raw)) == raw, "bytes changed on the way through Base64");
  return 0;
}
