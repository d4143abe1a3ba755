/*
 * Compares cached files with the digests of an index and deletes those that differ. Repair reads
 * the index from the cache, keeps the entries that have a matching copy, sweeps leftovers with
 * RemoveTemporaries and rewrites the index only if something was lost from it. RemoveStale is a
 * shorter pass over an index the caller already holds, and leaves that index alone.
 */
#include "Internal/CacheRepair.h"

#include <filesystem>
#include <unordered_set>

#include "Internal/CacheFiles.h"
#include "Internal/UpdateLocations.h"
#include "Library/Kit/Digest.h"

namespace crisp {

namespace fs = std::filesystem;

// An unreadable file gives an empty text, which cannot equal the 32 digits of a parsed entry, so
// it counts as a mismatch.
std::string CacheRepair::DigestOf(const std::string& path) {
  try {
    return digest::FormatBytes(digest::Md5OfFile(path), "x2");
  } catch (const std::exception&) {
    return {};
  }
}

int CacheRepair::RemoveTemporaries(const std::string& cacheDirectory, const std::vector<FileEntry>& listed,
                                   std::vector<std::string>* removed) {
  int count = 0;
  std::error_code code;
  std::unordered_set<std::string> keep;
  for (const FileEntry& entry : listed) keep.insert(entry.name);
  // Matches are collected first and deleted after the walk, so the directories do not change under
  // the iterator.
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(cacheDirectory, code), end; !code && it != end; it.increment(code)) {
    if (!it->is_regular_file(code) || !UpdateFileNames::IsTemporary(it->path().filename().string())) continue;
    if (keep.count(fs::relative(it->path(), cacheDirectory, code).generic_string()) == 0) found.push_back(it->path());
  }
  for (const fs::path& path : found) {
    if (CacheFiles::Remove(path.string())) {
      ++count;
      if (removed) removed->push_back(fs::relative(path, cacheDirectory, code).generic_string());
    }
  }
  return count;
}

int CacheRepair::RemoveStale(const std::vector<FileEntry>& index, const std::string& cacheDirectory) {
  int count = 0;
  for (const FileEntry& entry : index) {
    const std::string path = cacheDirectory + "/" + entry.name;
    std::error_code code;
    if (!fs::is_regular_file(path, code)) continue;
    // Counts only files that are really gone; a failed removal is left out.
    if (DigestOf(path) != entry.hash && CacheFiles::Remove(path)) ++count;
  }
  return count;
}

CacheRepairReport CacheRepair::Repair(const std::string& cacheDirectory, const std::string& packagedDirectory) {
  CacheRepairReport report;
  const std::string indexPath = cacheDirectory + "/" + std::string(UpdateFileNames::Files);
  std::vector<std::string> skipped;
  // A missing or unreadable index reads as an empty one: no entry is checked and no index is
  // written below.
  const std::vector<FileEntry> index = FileList::ParseIndex(CacheFiles::Read(indexPath).value_or(""), &skipped);
  for (const std::string& line : skipped) report.problems.push_back("malformed index " + line);

  std::vector<FileEntry> kept;
  for (const FileEntry& entry : index) {
    ++report.checked;
    const std::string cached = cacheDirectory + "/" + entry.name;
    std::error_code code;
    if (fs::is_regular_file(cached, code)) {
      if (DigestOf(cached) == entry.hash) {
        kept.push_back(entry);
        continue;
      }
      CacheFiles::Remove(cached);
      ++report.removedMismatched;
      report.problems.push_back("digest mismatch, deleted " + entry.name);
    }
    // Also reached after a mismatched cache file was deleted, so a good packaged copy still saves
    // the entry: that counts in removedMismatched, not in droppedEntries.
    const std::string packaged = packagedDirectory + "/" + entry.name;
    if (fs::is_regular_file(packaged, code) && DigestOf(packaged) == entry.hash) {
      kept.push_back(entry);
      continue;
    }
    ++report.droppedEntries;
    report.problems.push_back("no verified copy, dropped from the index " + entry.name);
  }

  std::vector<std::string> removed;
  report.removedTemporaries = RemoveTemporaries(cacheDirectory, index, &removed);
  for (const std::string& name : removed) report.problems.push_back("temporary file deleted " + name);

  // `kept` is a subset of `index` in the same order, so equal sizes mean equal lists. Malformed
  // lines force a rewrite too, which removes them from the file.
  if (kept.size() != index.size() || !skipped.empty()) {
    std::string error;
    report.indexRewritten = CacheFiles::Replace(indexPath, FileList::FormatIndex(kept), &error);
    if (!report.indexRewritten) {
      report.failed = true;
      report.problems.push_back(error);
    }
  }
  return report;
}

}  // namespace crisp
