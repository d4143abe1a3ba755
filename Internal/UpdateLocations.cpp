/*
 * Builds the paths of the cached and packaged copies by joining a base directory, the shared
 * directory name and a file name, and recognises work-in-progress files by their suffix. Nothing
 * is stored: each call reads the base directory again.
 */
#include "Internal/UpdateLocations.h"

#include "Library/Kit/PathKit.h"
#include "platform/app/Application.h"

namespace crisp {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size check must come first: for a shorter text the subtraction would wrap and substr would
  // throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// Only the end counts: "files.txt.tmp" is temporary, "files.txt" is not.
bool UpdateFileNames::IsTemporary(std::string_view name) {
  return EndsWith(name, PackedSuffix) || EndsWith(name, DownloadSuffix) || EndsWith(name, UnpackSuffix) ||
         EndsWith(name, ReplaceSuffix);
}

std::string UpdateLocations::CacheDirectory() {
  const std::string base = PathKit::persistentDataPath.empty() ? platform::Application::persistentDataPath()
                                                               : PathKit::persistentDataPath;
  return base + "/" + std::string(UpdateFileNames::Directory);
}

std::string UpdateLocations::PackagedDirectory() {
  return platform::Application::packagedDataPath() + "/" + std::string(UpdateFileNames::Directory);
}

std::string UpdateLocations::CachePath(std::string_view name) { return CacheDirectory() + "/" + std::string(name); }

std::string UpdateLocations::PackagedPath(std::string_view name) {
  return PackagedDirectory() + "/" + std::string(name);
}

std::string UpdateLocations::PackagedUrl(std::string_view name) { return "file://" + PackagedPath(name); }

}  // namespace crisp
