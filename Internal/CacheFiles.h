// File steps of the cache that must survive a crash at any point: a file is replaced by writing
// a temporary beside it, flushing it to the disk and renaming it over the old one, so a reader
// finds the old or the new content, never a torn one. Thread: any; no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crisp {

class CacheFiles {
 public:
  CacheFiles() = delete;

  // Replaces `path` with `bytes` (its directory made if missing) through path + ".tmp".
  static bool Replace(const std::string& path, std::string_view bytes, std::string* error);
  // Flushes a written file's data to the disk.
  static bool Sync(const std::string& path, std::string* error);
  // Renames `from` over `to` (its directory made); `syncDirectory` flushes the rename at once.
  static bool Promote(const std::string& from, const std::string& to, std::string* error, bool syncDirectory = true);

  // The whole file, nothing when it cannot be read (missing included).
  static std::optional<std::string> Read(const std::string& path);
  // Removes a file if it is there; true when it is gone afterwards.
  static bool Remove(const std::string& path);
  // Bytes free for an unprivileged writer on the file system of `directory`; -1 when unknown.
  static long long FreeBytes(const std::string& directory);
};

}  // namespace crisp
