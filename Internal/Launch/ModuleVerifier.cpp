/*
 * Checks one asset bundle against the digest recorded for it in a local file index. The asset path
 * is mapped to a bundle name and then to a file, and where that file lies decides which index
 * applies. The entry found by name supplies the digest that the file's current one must equal, and
 * a step that fails fills the reason and ends the check.
 */
#include "Internal/Launch/ModuleVerifier.h"

#include <filesystem>

#include "Internal/CacheFiles.h"
#include "Internal/CacheRepair.h"
#include "Internal/FileEntry.h"
#include "Internal/UpdateLocations.h"
#include "Library/Core/SysAsset.h"

namespace crisp {

namespace {

// Compares file identity rather than path text. The error_code overload does not throw: when there
// is no cache copy it returns false, which selects the packaged index.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

bool ModuleVerifier::VerifyBundleOf(const std::string& assetPath, std::string* reason) {
  const std::string bundleName = SysAsset::Instance()->ToBundleName(assetPath);
  const std::string file = SysAsset::BundleFilePath(bundleName);
  if (file.empty() || !std::filesystem::is_regular_file(file)) {
    *reason = "no bundle file for " + assetPath + " (" + bundleName + ")";
    return false;
  }
  const bool cached = SameFile(file, UpdateLocations::CachePath(bundleName));
  const std::string indexPath = cached ? UpdateLocations::CachePath(UpdateFileNames::Files)
                                       : UpdateLocations::PackagedPath(UpdateFileNames::Files);
  const auto indexText = CacheFiles::Read(indexPath);
  if (!indexText) {
    *reason = "no file index at " + indexPath;
    return false;
  }
  const std::vector<FileEntry> index = FileList::ParseIndex(*indexText);
  const FileEntry* entry = nullptr;
  for (const FileEntry& candidate : index) {
    if (candidate.name == bundleName) {
      entry = &candidate;
      break;
    }
  }
  if (entry == nullptr) {
    *reason = bundleName + " is not in the file index " + indexPath;
    return false;
  }
  const std::string digest = CacheRepair::DigestOf(file);
  // An unreadable file shows up here as an empty digest, which the message spells out.
  if (digest != entry->hash) {
    *reason = file + " has digest " + (digest.empty() ? "(unreadable)" : digest) + ", the index lists " + entry->hash;
    return false;
  }
  return true;
}

}  // namespace crisp
