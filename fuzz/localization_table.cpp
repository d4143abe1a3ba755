// Fuzz target: a downloaded localization table, read as a dictionary and each value formatted.
#include <cstdint>
#include <string>

#include "Library/Core/ByteReader.h"
#include "Library/Core/Localization.h"
#include "platform/log/Debug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::platform::Debug::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  crisp::ByteReader reader(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& [key, value] : reader.ReadDictionary()) (void)crisp::Localization::FormatText(value, {"1", "two"});
  return 0;
}
