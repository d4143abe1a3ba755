/*
 * Parses, checks, compares and writes file lists with lines of the form name|hash|size. Both
 * parsers hand each non-empty line to ParseLine, but ParseServerList refuses the whole text at the
 * first bad line, while ParseIndex skips the line and goes on. Changed picks the server entries
 * that the local list lacks or holds with another hash, and Record enters one entry into a local
 * list. The two Format functions differ only in the line ending.
 */
#include "Internal/FileEntry.h"

#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "Internal/UpdateLocations.h"

namespace crisp {

namespace {

// Spelled out in ASCII so that the locale has no say. '/' is absent because IsSafeName splits at
// it first; '\\', ':' and spaces are refused.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Upper case is refused because hashes are compared as plain text: "AB" and "ab" would count as
// different content.
bool IsDigest(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<std::int32_t> ParseSize(std::string_view text) {
  // from_chars accepts a minus sign, so without this test "-5" would parse as a size.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Catches overflow, as in "2147483648", and trailing characters: "12x" stops before its end.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// name|hash|size[|ignored...]; the reason in `error` when the line is not an entry.
std::optional<FileEntry> ParseLine(std::string_view line, std::string& error) {
  std::string_view fields[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) {
      // Only the third field may run to the end of the line. "a|b" fails here at i = 1, while in
      // "a|b|5|x" the third field is "5" and the rest is ignored.
      if (i < 2) {
        error = "fewer than three fields";
        return std::nullopt;
      }
      fields[i] = line.substr(start);
    } else {
      fields[i] = line.substr(start, bar - start);
      start = bar + 1;
    }
  }
  if (!FileList::IsSafeName(fields[0])) {
    error = "refused name";
    return std::nullopt;
  }
  if (!IsDigest(fields[1])) {
    error = "digest is not 32 lower-case hexadecimal digits";
    return std::nullopt;
  }
  auto size = ParseSize(fields[2]);
  if (!size) {
    error = "size is not a non-negative 32-bit integer";
    return std::nullopt;
  }
  return FileEntry{std::string(fields[0]), std::string(fields[1]), *size};
}

std::string Describe(std::size_t lineNumber, const std::string& reason) {
  return "line " + std::to_string(lineNumber) + ": " + reason;
}

}  // namespace

bool FileList::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  // These names belong to the update's own files, so an entry must not claim one. Only the full
  // name counts, not the last part of a longer path.
  if (name == UpdateFileNames::Sign || name == UpdateFileNames::Version || name == UpdateFileNames::Files) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Names are appended to a directory to form paths, so ".." must not climb out of it. The empty
    // part catches "/a", "a/" and "a//b".
    if (part.empty() || part.size() > MaxNameComponent || part == "." || part == "..") return false;
    for (char c : part) {
      if (!IsNameChar(c)) return false;
    }
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool FileList::IsPacked(std::string_view name) {
  constexpr std::string_view manifest = UpdateFileNames::Manifest;
  // The length test comes first because the subtraction would wrap for a name shorter than the
  // manifest's.
  const bool isManifest = name.size() >= manifest.size() && name.substr(name.size() - manifest.size()) == manifest;
  // ".ab" counts anywhere in the name, not only at its end, so "x.ab.y" is packed too.
  return name.find(".ab") != std::string_view::npos && !isManifest;
}

std::optional<std::vector<FileEntry>> FileList::ParseServerList(std::string_view text, std::string* error) {
  std::vector<FileEntry> entries;
  std::unordered_set<std::string_view> names;
  std::size_t start = 0;
  std::size_t lineNumber = 0;
  // With <=, a text ending in "\r\n" gets one last pass over an empty line, and an empty text
  // gives an empty list rather than an error.
  while (start <= text.size()) {
    // Only "\r\n" ends a line here. With a lone "\n" the size field would read "5\n", which
    // ParseSize refuses.
    const std::size_t end = text.find("\r\n", start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lineNumber;
    if (!line.empty()) {
      std::string reason;
      auto entry = ParseLine(line, reason);
      if (!entry) {
        if (error) *error = Describe(lineNumber, reason);
        return std::nullopt;
      }
      entries.push_back(std::move(*entry));
    }
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  // The set holds views of the entries' own names, so it is filled only once the vector has
  // stopped growing; a reallocation would leave views of short strings dangling.
  for (const FileEntry& entry : entries) {
    if (!names.insert(entry.name).second) {
      if (error) *error = "name listed twice: " + entry.name;
      return std::nullopt;
    }
  }
  return entries;
}

std::vector<FileEntry> FileList::ParseIndex(std::string_view text, std::vector<std::string>* skipped) {
  std::vector<FileEntry> entries;
  std::size_t start = 0;
  std::size_t lineNumber = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    if (!line.empty()) {
      std::string reason;
      if (auto entry = ParseLine(line, reason)) {
        entries.push_back(std::move(*entry));
      } else if (skipped) {
        skipped->push_back(Describe(lineNumber, reason));
      }
    }
    // "\r\n" is one line break, so the line numbers in `skipped` stay right; a lone "\r" or "\n"
    // also ends a line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
      start = end + 2;
    } else {
      start = end + 1;
    }
  }
  return entries;
}

std::string FileList::FormatIndex(const std::vector<FileEntry>& entries) {
  std::string text;
  for (const FileEntry& entry : entries) {
    text += entry.name + "|" + entry.hash + "|" + std::to_string(entry.size) + "\n";
  }
  return text;
}

std::string FileList::FormatServerList(const std::vector<FileEntry>& entries) {
  std::string text;
  for (const FileEntry& entry : entries) {
    // The "\r\n" is required, as ParseServerList splits at nothing else.
    text += entry.name + "|" + entry.hash + "|" + std::to_string(entry.size) + "\r\n";
  }
  return text;
}

std::vector<FileEntry> FileList::Changed(const std::vector<FileEntry>& server, const std::vector<FileEntry>& locals) {
  std::unordered_map<std::string_view, const FileEntry*> firstLocal;
  // emplace keeps the first of several entries with one name, the same one that Record updates.
  // The map points into `locals`, which must not change while it is in use.
  for (const FileEntry& local : locals) firstLocal.emplace(local.name, &local);
  std::vector<FileEntry> changed;
  for (const FileEntry& entry : server) {
    auto it = firstLocal.find(entry.name);
    // Only the hash decides; a different size alone does not count. Local entries that the server
    // no longer lists are not reported.
    if (it == firstLocal.end() || it->second->hash != entry.hash) changed.push_back(entry);
  }
  return changed;
}

// Updates the entry in place, so the list keeps its order and gains no second line for the same
// name.
void FileList::Record(std::vector<FileEntry>& locals, const FileEntry& entry) {
  for (FileEntry& local : locals) {
    if (local.name == entry.name) {
      local.hash = entry.hash;
      local.size = entry.size;
      return;
    }
  }
  locals.push_back(entry);
}

}  // namespace crisp
