// The benchmark content: 500 bundles of about 0.5 MB (250 MB unpacked), LZMA-packed, with their
// server list, made once into a cache directory and reused by later runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Internal/FileEntry.h"

namespace crisp::bench {

struct UpdateSet {
  std::filesystem::path serverRoot;  // serve this as the document root: StreamingAssets/AB/...
  std::vector<FileEntry> entries;
  std::int64_t unpackedBytes = 0;
  std::int64_t packedBytes = 0;
};

// Made under `directory` unless a complete set is already there.
const UpdateSet& BenchmarkSet(const std::filesystem::path& directory);

}  // namespace crisp::bench
