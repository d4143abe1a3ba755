/*
 * Writes, flushes, renames, reads and removes cache files with POSIX calls and std::filesystem.
 * Replace runs the whole sequence for bytes in memory, while Sync and Promote are the same steps
 * for a file already written elsewhere, so Sync belongs before Promote. Replace and Promote share
 * the helpers that make the parent directory and flush it after the rename. The steps that take an
 * `error` return false on failure and fill it if it is not null.
 */
#include "Internal/CacheFiles.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Internal/UpdateLocations.h"

namespace crisp {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before any cleanup: the callers build the text first and close or
// unlink afterwards.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool MakeParent(const std::string& path, std::string* error) {
  std::error_code code;
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  fs::create_directories(parent, code);
  if (code) {
    if (error) *error = "Could not make " + parent.string() + ": " + code.message();
    return false;
  }
  return true;
}

// A rename is recorded in the directory, not in the file, so flushing the file alone does not
// cover it. Failure is ignored because the new content is already in place.
void SyncDirectoryOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool CacheFiles::Replace(const std::string& path, std::string_view bytes, std::string* error) {
  if (!MakeParent(path, error)) return false;
  const std::string temporary = path + std::string(UpdateFileNames::ReplaceSuffix);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = Reason("Could not open", temporary);
    return false;
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  // write may take fewer bytes than asked: if 4 of 10 are written, the next pass starts 4 bytes
  // further with 6 left. A signal (EINTR) just repeats the call.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete content.
  if (ok && ::fdatasync(fd) != 0) ok = false;
  if (!ok && error) *error = Reason("Could not write", temporary);
  // close can report a late write error; an earlier error keeps its own text.
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = Reason("Could not write", temporary);
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    if (error) *error = Reason("Could not rename onto", path);
    ::unlink(temporary.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

bool CacheFiles::Sync(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fdatasync(fd) != 0) {
    if (error) *error = Reason("Could not flush", path);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

bool CacheFiles::Promote(const std::string& from, const std::string& to, std::string* error, bool syncDirectory) {
  if (!MakeParent(to, error)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    if (error) *error = Reason("Could not rename onto", to);
    return false;
  }
  if (syncDirectory) SyncDirectoryOf(to);
  return true;
}


std::optional<std::string> CacheFiles::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool CacheFiles::Remove(const std::string& path) {
  std::error_code code;
  fs::remove(path, code);
  return !fs::exists(fs::symlink_status(path, code));
}

long long CacheFiles::FreeBytes(const std::string& directory) {
  struct statvfs info {};
  std::error_code code;
  // statvfs fails on a missing path, so the nearest existing ancestor is asked instead; a relative
  // path with none becomes ".".
  fs::path probe(directory);
  while (!probe.empty() && !fs::exists(probe, code)) probe = probe.parent_path();
  if (::statvfs(probe.empty() ? "." : probe.c_str(), &info) != 0) return -1;
  return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

}  // namespace crisp
