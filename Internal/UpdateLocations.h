// Where the three copies of the "AB" directory live and what the update's files are called.
//   packaged  <packaged data dir>/AB     read through file URLs (read-only)
//   cache     <persistent data dir>/AB   the live cache: the asset system reads it first
//   server    <cdn>/StreamingAssets/AB
// In the cache only verified files carry their final names. Work in progress uses the names
// below and is never read by the asset system: a packed download (name + ".zip"), a plain
// download (name + ".download"), an unpacked file not yet verified (name + ".unpack"), an index
// or version file being replaced (name + ".tmp").
#pragma once

#include <string>
#include <string_view>

namespace crisp {

struct UpdateFileNames {
  static constexpr std::string_view Directory = "AB";
  static constexpr std::string_view Sign = "sign.txt";
  static constexpr std::string_view Version = "version.txt";
  static constexpr std::string_view Files = "files.txt";
  static constexpr std::string_view Manifest = "ABManifest.abmanifest";
  static constexpr std::string_view SignatureSuffix = ".sig";
  static constexpr std::string_view PackedSuffix = ".zip";
  static constexpr std::string_view DownloadSuffix = ".download";
  static constexpr std::string_view UnpackSuffix = ".unpack";
  static constexpr std::string_view ReplaceSuffix = ".tmp";
  static constexpr std::string_view ServerRoot = "/StreamingAssets/AB";

  // True for the work-in-progress names above.
  static bool IsTemporary(std::string_view name);
};

class UpdateLocations {
 public:
  UpdateLocations() = delete;

  // "<persistent data dir>/AB" (PathKit's, falling back to the application's).
  static std::string CacheDirectory();
  // "<packaged data dir>/AB".
  static std::string PackagedDirectory();
  static std::string CachePath(std::string_view name);
  static std::string PackagedPath(std::string_view name);
  // A file URL of the packaged file.
  static std::string PackagedUrl(std::string_view name);
};

}  // namespace crisp
