// The bundle half of a content build.
//
// CONTENT_DIR holds the assets under their asset paths ("Assets/Content/UI/Icon.png" is
// CONTENT_DIR/Assets/Content/UI/Icon.png). Every directory with files becomes one bundle named by
// SysAsset::ComputePathHash of the directory (optionally "<hash>_<content digest>.ab" with
// --hash-suffix, mapped back through the manifest); its entries are its files, in byte order of
// their asset paths, stored with one fixed timestamp. A bundle depends on the bundles of the assets
// its documents reference ("$asset" paths, material textures), transitively. The manifest bundle
// "ABManifest.abmanifest" lists every bundle with its dependencies.
//
// Refused, with the path and the reason, before anything is written: unreadable files, unknown
// extensions, content that does not decode (pictures, sounds, documents), references to missing
// "Assets/" paths, directories whose names differ only in case (their bundle names collide), and
// directories that mix scenes with other assets. Files whose name starts with "." are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crisp::content {

struct BundleRequest {
  std::string contentDir;
  std::string abDir;
  int jobs = 0;  // 0: one per processor
  bool hashSuffix = false;
};

struct BundleReport {
  std::string name;       // file name in AB_DIR
  std::string directory;  // the content directory it holds
  int assets = 0;
  std::uint64_t bytes = 0;
};

struct BundleSummary {
  std::vector<BundleReport> bundles;  // in name order; the manifest bundle last
  std::vector<std::string> refusals;  // "<path>: <reason>"
};

// Writes the bundles; false when input was refused (summary->refusals) or writing failed (`error`).
bool RunBundleStep(const BundleRequest& request, BundleSummary* summary, std::string* error);

// Reads "--jobs N" and "--hash-suffix" out of `args` (removing them); false with a message on a bad value.
bool TakeBundleOptions(std::vector<std::string>& args, BundleRequest& request, std::string* error);
// Prints one line per bundle and the summary line.
void PrintBundleSummary(const BundleRequest& request, const BundleSummary& summary);

}  // namespace crisp::content
