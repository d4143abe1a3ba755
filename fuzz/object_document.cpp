// Object templates and settings assets as JSON documents (the form of scenes as well). A broken
// document builds nothing and says why; a built one writes to a document that builds the same.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Library/FrameworkTypes.h"
#include "fuzz/support/Fuzz.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/serialize/JsonDocument.h"

namespace {

using crisp::platform::ObjectDocument;

std::string Built(const nlohmann::json& document, crisp::platform::Object*& made, std::string& error) {
  if (ObjectDocument::IsSettingsAsset(document)) {
    made = ObjectDocument::ReadSettingsAsset(document, &error);
    return made ? ObjectDocument::WriteSettingsAsset(made).dump() : "";
  }
  auto* root = ObjectDocument::ReadTemplate(document, &error);
  made = root;
  return root ? ObjectDocument::WriteTemplate(root).dump() : "";
}

// Equal documents, numbers within float rounding: a rotation is normalised whenever it is set, and
// normalising a normalised float rotation may move its last bit.
bool Same(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !Same(*it, *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!Same(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::fuzz::QuietLog();
  static auto engine = std::make_unique<crisp::platform::Engine>(std::make_unique<crisp::platform::ManualClock>(0.0));
  crisp::RegisterFrameworkTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<nlohmann::json> document = crisp::platform::ParseJson(crisp::fuzz::AsText(data, size), &error);
  if (!document) return 0;
  crisp::platform::Object* first = nullptr;
  const std::string written = Built(*document, first, error);
  if (!first) {
    FUZZ_CHECK(!error.empty(), "a document built nothing without a reason");
    return 0;
  }
  std::optional<nlohmann::json> reread = crisp::platform::ParseJson(written, &error);
  FUZZ_CHECK(reread.has_value(), "a written document does not parse: " + error);
  crisp::platform::Object* second = nullptr;
  const std::string again = Built(*reread, second, error);
  FUZZ_CHECK(second != nullptr, "a written document does not build: " + error);
  FUZZ_CHECK(Same(nlohmann::json::parse(again), *reread), "a document changed on its way through an object");
  crisp::platform::Object::DestroyImmediate(first);
  crisp::platform::Object::DestroyImmediate(second);
  return 0;
}
