// Fuzz target: the manifest record of "ABManifest.abmanifest" as downloaded text.
#include <cstdint>
#include <string>

#include "platform/assets/AssetDecode.h"
#include "platform/log/Debug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::platform::Debug::SetConsoleEnabled(false);
  return 0;
}

// Runs the text through both reading stages, first to a document and then to entries. Refusal at
// either stage is a normal end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string error;
  auto prepared = crisp::platform::PrepareAsset("AssetBundleManifest", std::string(reinterpret_cast<const char*>(data), size), &error);
  if (prepared) {
    std::vector<crisp::platform::BundleManifestEntry> entries;
    // The written text is dropped; writing only exercises the serializer on whatever entries were
    // accepted.
    if (crisp::platform::ReadManifest(prepared->document, entries, &error)) (void)crisp::platform::WriteManifest(entries).dump();
  }
  return 0;
}
