// "version.txt". Whatever the text, parsing ends with a version or with nothing; a strictly
// accepted version has major, minor and build, and a version survives its own JSON form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Internal/Version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool strict : {false, true}) {
    if (auto version = crisp::Version::Parse(text, strict)) {
      auto again = crisp::Version::Parse(version->ToJson(), true);
      if (!again || !(*again == *version)) std::abort();
      (void)version->ToString();
    }
  }
  return 0;
}
