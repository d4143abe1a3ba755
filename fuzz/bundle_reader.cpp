// Fuzz target: a downloaded bundle file (64-byte prefix + archive) opened, every entry read and
// decoded. Must never crash, hang or allocate without bound.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/assets/AssetDecode.h"
#include "platform/assets/BundleArchive.h"
#include "platform/log/Debug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::platform::Debug::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::string file = "/tmp/crisp-fuzz-bundle-" + std::to_string(getpid()) + ".ab";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  std::string error;
  auto archive = crisp::platform::BundleArchive::Open(file, 64, &error);
  if (!archive) return 0;
  for (const std::string& name : archive->names()) {
    std::string bytes;
    if (archive->Read(name, bytes, &error)) (void)crisp::platform::PrepareAsset(name, std::move(bytes), &error);
  }
  return 0;
}
