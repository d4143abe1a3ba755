// The server "files.txt" and the cache index. An accepted server list holds only entries with
// plain names, 32-digit lower-case digests and non-negative sizes, no name twice, and reads back
// the same from its own text; the index reader keeps only such entries and never fails.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "Internal/FileEntry.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckEntries(const std::vector<crisp::FileEntry>& entries) {
  for (const crisp::FileEntry& entry : entries) {
    Check(crisp::FileList::IsSafeName(entry.name));
    Check(entry.name.find_first_of("\\?#%\r\n") == std::string::npos && entry.name.find('\0') == std::string::npos);
    Check(entry.name.front() != '/' && entry.name.back() != '/');
    Check(entry.hash.size() == 32 && entry.hash.find_first_not_of("0123456789abcdef") == std::string::npos);
    Check(entry.size >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto list = crisp::FileList::ParseServerList(text)) {
    CheckEntries(*list);
    std::set<std::string> names;
    for (const auto& entry : *list) Check(names.insert(entry.name).second);
    Check(crisp::FileList::ParseServerList(crisp::FileList::FormatServerList(*list)) == *list);
  }
  const auto index = crisp::FileList::ParseIndex(text);
  CheckEntries(index);
  Check(crisp::FileList::ParseIndex(crisp::FileList::FormatIndex(index)) == index);
  return 0;
}
