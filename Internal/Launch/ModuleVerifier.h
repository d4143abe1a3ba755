// Downloaded code is never run unchecked: before the game-logic module is loaded, the bundle file
// that carries it must be listed in the local file index with the digest it has now. The cache
// index only holds entries from a verified (with a public key: signed) server list or from the
// packaged copy, so a file that was swapped, truncated or planted in the cache is refused.
//
// The bundle is looked up as SysAsset looks it up (cache "AB" first, then packaged "AB"); a cache
// file is checked against the cache index, a packaged file against the packaged index.
// Main thread (SysAsset's name mapping); reads the file.
#pragma once

#include <string>

namespace crisp {

class ModuleVerifier {
 public:
  ModuleVerifier() = delete;

  // True when the bundle of `assetPath` matches its index entry; else false with the reason.
  static bool VerifyBundleOf(const std::string& assetPath, std::string* reason);
};

}  // namespace crisp
