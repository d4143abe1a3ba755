// Checks of the cache against its index, on files only (no network). Thread: any, but never
// while a download writes the same cache (MgrUpgrade runs them between downloads).
#pragma once

#include <string>
#include <vector>

#include "Internal/FileEntry.h"

namespace crisp {

struct CacheRepairReport {
  int checked = 0;              // index entries looked at
  int removedMismatched = 0;    // cache files whose digest was not the indexed one (deleted)
  int droppedEntries = 0;       // entries dropped from the index (no good copy in cache or package)
  int removedTemporaries = 0;   // stray downloads, packed and unpacked leftovers (deleted)
  bool indexRewritten = false;
  bool failed = false;          // refused (a download runs), or the index could not be rewritten
  std::vector<std::string> problems;  // one line per finding, for the log and the window
  bool succeeded() const { return !failed; }
  bool clean() const { return removedMismatched == 0 && droppedEntries == 0 && removedTemporaries == 0; }
};

class CacheRepair {
 public:
  CacheRepair() = delete;

  // Every index entry must have a verified copy: the cache file if there is one (deleted when its
  // digest differs), else the packaged file. Entries without one leave the index, so the next
  // update fetches them again; every temporary file of the cache is deleted.
  static CacheRepairReport Repair(const std::string& cacheDirectory, const std::string& packagedDirectory);

  // After a reinstall copied the packaged index in: cached files whose digest differs from the
  // new index are deleted, so a file fetched for an older installation cannot shadow the newer
  // packaged one. Returns how many were deleted.
  static int RemoveStale(const std::vector<FileEntry>& index, const std::string& cacheDirectory);

  // Deletes every temporary file under the cache directory (names that `listed` names are kept:
  // a listed file may end like a temporary); returns how many.
  static int RemoveTemporaries(const std::string& cacheDirectory, const std::vector<FileEntry>& listed,
                               std::vector<std::string>* removed = nullptr);

  // The digest of a file as 32 lower-case hexadecimal digits, empty when it cannot be read.
  static std::string DigestOf(const std::string& path);
};

}  // namespace crisp
