// JSON texts from outside (host messages, server answers). A text is a document or "nothing"
// with a reason, never a throw or a crash; a document written as text reads back as itself.
#include <string>

#include "fuzz/support/Fuzz.h"
#include "platform/serialize/JsonDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<nlohmann::json> document = crisp::platform::ParseJson(crisp::fuzz::AsText(data, size), &error);
  if (!document) {
    FUZZ_CHECK(!error.empty(), "a refused text without a reason");
    return 0;
  }
  const std::string text = crisp::platform::JsonAsText(*document, &error);
  if (!document->is_string()) {
    std::optional<nlohmann::json> again = crisp::platform::ParseJson(text, &error);
    FUZZ_CHECK(again.has_value(), "written text does not parse: " + error);
    // Texts with ill-formed UTF-8 are written with replacement characters, so they may differ.
    if (text.find("\xEF\xBF\xBD") == std::string::npos) FUZZ_CHECK(*again == *document, "text changed the document");
  }
  if (document->is_object()) {
    for (const auto& [key, value] : document->items()) {
      FUZZ_CHECK(crisp::platform::JsonMember(*document, key) != nullptr, "a member is not found by its key");
      (void)crisp::platform::JsonAsInt64(value);
      (void)crisp::platform::JsonAsText(value);
    }
  }
  return 0;
}
