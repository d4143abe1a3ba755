#include "Library/Kit/DirectoryKit.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Library/Kit/FileKit.h"
#include "Library/Kit/Guarded.h"
#include "platform/log/Debug.h"

namespace crisp {
namespace fs = std::filesystem;

namespace {

bool IsDirectory(const std::string& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// Whether `inner` is `outer` or lies below it, comparing the absolute forms of both paths.
bool IsWithin(const std::string& inner, const std::string& outer) {
  std::error_code failed;
  const fs::path a = fs::weakly_canonical(fs::absolute(inner, failed), failed);
  const fs::path b = fs::weakly_canonical(fs::absolute(outer, failed), failed);
  if (failed) return false;
  auto [stop, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  // A trailing separator leaves an empty last element, which every path contains.
  return stop == b.end() || (std::next(stop) == b.end() && stop->empty());
}

}  // namespace

void DirectoryKit::CreateDirectory(const std::string& dir) {
  kit::Guarded(false, [&] { return fs::create_directories(dir); });
}

void DirectoryKit::Delete(const std::string& name, bool recursive) {
  kit::Guarded(false, [&] {
    if (!IsDirectory(name)) return false;
    if (recursive) return fs::remove_all(name) > 0;
    return fs::remove(name);
  });
}

bool DirectoryKit::Copy(const std::string& from, const std::string& to, bool over) {
  bool complete = true;
  try {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    for (const std::string& source : files) {
      // Only the leading `from` is taken off: the same text deeper in the path is a name.
      std::string relative = source.substr(std::min(from.size(), source.size()));
      std::replace(relative.begin(), relative.end(), '\\', '/');
      std::string destination = to + relative;
      if (!over && fs::exists(destination) && fs::last_write_time(destination) >= fs::last_write_time(source)) {
        continue;
      }
      // FileKit.Copy reports its own failure; the other files are still copied.
      if (!FileKit::Copy(source, destination)) complete = false;
    }
    return complete;
  } catch (const std::exception& failure) {
    platform::Debug::LogError(failure.what());
  }
  return false;
}

void DirectoryKit::Move(const std::string& from, const std::string& to) {
  // Deleting `to` first would delete the source when both name one directory: it is in place.
  std::error_code unrelated;
  if (fs::equivalent(from, to, unrelated)) return;
  // Nothing is deleted unless the move can happen: without a source, `to` would simply be lost,
  // and with one inside the other, deleting either side takes the other with it.
  if (!IsDirectory(from)) {
    platform::Debug::LogError("Could not move " + from + " to " + to + ": " + from + " is not a directory");
    return;
  }
  if (IsWithin(to, from) || IsWithin(from, to)) {
    platform::Debug::LogError("Could not move " + from + " to " + to + ": one lies inside the other");
    return;
  }
  if (IsDirectory(to)) Delete(to, true);
  if (!Copy(from, to, true)) return;
  if (IsDirectory(from)) Delete(from, true);
}

std::int64_t DirectoryKit::GetDirectorySize(const std::string& path) {
  return kit::Guarded(std::int64_t{0}, [&] {
    std::int64_t total = 0;
    if (!IsDirectory(path)) return total;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) total += static_cast<std::int64_t>(entry.file_size());
    }
    return total;
  });
}

}  // namespace crisp
