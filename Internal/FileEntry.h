// One line of a file list, and the rules of the two list texts:
//   server / packaged "files.txt"   lines split at CR LF exactly; name|md5|size, fields past the
//                                   third ignored; only empty lines skipped
//   cache "files.txt" (the index)   lines end in LF, CR LF or CR; written name|md5|size + LF
// Names decide cache paths and URLs, so every list entry must pass IsSafeName. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crisp {

struct FileEntry {
  std::string name;
  std::string hash;
  std::int32_t size = 0;
  bool operator==(const FileEntry&) const = default;
};

class FileList {
 public:
  FileList() = delete;

  static constexpr std::size_t MaxNameComponent = 128;
  static constexpr std::size_t MaxNameLength = 1024;

  // "/"-separated components, each of letters, digits, ".", "_", "-" (not "." or "..", at most
  // MaxNameComponent long), at most MaxNameLength in all, and none of the update's own files.
  static bool IsSafeName(std::string_view name);
  // Bundles travel LZMA-packed as name + ".zip": names containing ".ab", but not the manifest.
  static bool IsPacked(std::string_view name);

  // The server list (and the packaged one). Nothing (reason in `error`) when any line is not a
  // well-formed entry: a refused name, a size that is not a non-negative 32-bit integer, a digest
  // that is not 32 lower-case hexadecimal digits, a name listed twice, or fewer than three fields.
  static std::optional<std::vector<FileEntry>> ParseServerList(std::string_view text, std::string* error = nullptr);

  // The local index. Lines that are not well-formed entries are skipped, each adding one
  // description to `skipped`: the file is then simply fetched again.
  static std::vector<FileEntry> ParseIndex(std::string_view text, std::vector<std::string>* skipped = nullptr);

  static std::string FormatIndex(const std::vector<FileEntry>& entries);   // LF endings
  static std::string FormatServerList(const std::vector<FileEntry>& entries);  // CR LF endings

  // The server entries to fetch: those whose name has no local entry or whose digest differs
  // from the first local entry of that name. Local entries the server does not name stay.
  static std::vector<FileEntry> Changed(const std::vector<FileEntry>& server, const std::vector<FileEntry>& locals);

  // After a verified download: the first same-named local entry takes the hash and size, else
  // the entry is appended.
  static void Record(std::vector<FileEntry>& locals, const FileEntry& entry);
};

}  // namespace crisp
