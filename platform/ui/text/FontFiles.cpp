/*
 * Turns a font file name into a full path by walking the search directories in order and taking
 * the first regular file with exactly that name. Results are remembered for the life of the
 * process under a mutex, which is held during the walk too, so other callers wait for it.
 */
#include "platform/ui/text/FontFiles.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace crisp::platform::ui {

namespace fs = std::filesystem;

std::vector<std::string> FontFiles::SearchDirectories() {
  std::vector<std::string> dirs;
  if (const char* extra = std::getenv("CRISP_FONT_DIRS")) {
    std::string_view list(extra);
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      // Empty entries are skipped: "/a::/b" gives "/a" and "/b".
      if (colon != 0) dirs.emplace_back(list.substr(0, colon));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  dirs.emplace_back("/usr/share/fonts");
  dirs.emplace_back("/usr/local/share/fonts");
  return dirs;
}

std::optional<std::string> FontFiles::Find(std::string_view fileName) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::optional<std::string>> cache;
  std::lock_guard lock(mutex);
  const std::string key(fileName);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<std::string> found;
  // A path given as such is taken as it is.
  if (fileName.find('/') != std::string_view::npos) {
    std::error_code ec;
    // A path that is no regular file still goes through the walk below, but cannot match there,
    // since a file name holds no '/'.
    if (fs::is_regular_file(fs::path(key), ec)) found = key;
  }
  for (const std::string& dir : SearchDirectories()) {
    if (found) break;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == key && it->is_regular_file(ec)) {
        found = it->path().string();
        break;
      }
    }
  }
  // Misses are stored as well, so a font installed later is not found until the process restarts.
  cache.emplace(key, found);
  return found;
}

}  // namespace crisp::platform::ui
