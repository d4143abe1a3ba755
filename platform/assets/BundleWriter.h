// Writes bundle files: a fixed prefix of `prefixSize` bytes, then a ZIP archive of stored entries
// (no compression: bundles are packed as a whole for download) with one fixed timestamp, in the
// order given. The same entries give the same bytes, so content builds are reproducible.
// Any thread (one writer per file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crisp::platform {

struct BundleEntry {
  std::string name;   // the asset path inside the bundle
  std::string bytes;
};

// The file's first bytes: a marker, zero-filled to `prefixSize`; readers skip them unread.
std::string BundlePrefix(std::uint32_t prefixSize);

// Writes `entries` to `file` (replacing it through a temporary file next to it). False with the
// reason in `error` when an entry name is empty or repeated or the file cannot be written.
bool WriteBundle(const std::string& file, std::uint32_t prefixSize, const std::vector<BundleEntry>& entries,
                 std::string* error);

}  // namespace crisp::platform
