#include "Library/Net/FileDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Library/Core/Log.h"
#include "platform/web/HttpClient.h"

namespace crisp {

namespace fs = std::filesystem;
using platform::HttpClient;

namespace {

// The local file, opened for writing without a user-space buffer: every write reaches the system
// at once, which is the flush each chunk needs. Other readers and writers are not locked out.
class LocalFile {
 public:
  LocalFile(const std::string& path, bool append) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd_ < 0) throw std::runtime_error("Could not open " + path + ": " + std::strerror(errno));
  }
  ~LocalFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  void Write(const std::byte* data, std::size_t size) {
    while (size > 0) {
      ssize_t written = ::write(fd_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error(std::string("Could not write the local file: ") + std::strerror(errno));
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

 private:
  int fd_ = -1;
};

std::chrono::system_clock::time_point LocalWriteTime(const fs::path& path) {
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(fs::last_write_time(path)));
}

}  // namespace

FileDownloader FileDownloader::Get(std::string remoteFile, std::string localFile) {
  return FileDownloader(std::move(remoteFile), std::move(localFile));
}

bool FileDownloader::StartDownload() {
  _done = false;
  const fs::path local(localFile);
  std::error_code ignored;
  const bool exists = fs::is_regular_file(local, ignored);
  const auto localTime = exists ? LocalWriteTime(local) : std::chrono::system_clock::time_point::min();

  platform::HttpHeadResult head;
  try {
    head = HttpClient::Head(remoteFile);
  } catch (const std::exception& failure) {
    _error = failure.what();
    return false;
  }
  const std::int64_t contentLength = head.contentLength;

  const bool outdated = !exists || head.lastModified > localTime;
  std::int64_t from = exists ? static_cast<std::int64_t>(fs::file_size(local, ignored)) : 0;

  if (!outdated && contentLength == from) {
    Log::Info("Skip fill " + localFile);
    return true;
  }
  if (outdated || from > contentLength) {
    if (outdated) {
      Log::Info("Local file is outdated, deleting");
    } else {
      Log::Warn("Local file is larger than remote file, but not outdated. PANIC!");
    }
    try {
      if (exists) fs::remove(local);
    } catch (const std::exception& failure) {
      _error = failure.what();
      return false;
    }
    from = 0;
  } else {
    Log::Info("Resume download " + localFile);
  }

  if (contentLength == 0) {
    // An empty remote file has no byte range to ask for; its copy is simply an empty file.
    try {
      LocalFile file(localFile, false);
    } catch (const std::exception& failure) {
      _error = failure.what();
      return false;
    }
    _done = true;
    return true;
  }

  std::unique_ptr<platform::HttpResponseStream> response;
  try {
    response = HttpClient::GetRange(remoteFile, from, contentLength - 1,
                                    std::chrono::milliseconds(GetTimeoutMilliseconds), ChunkSize);
  } catch (const std::exception& failure) {
    _error = failure.what();
    return false;
  }

  // A server that ignores the range sends the whole file: appending it would corrupt the copy.
  const bool append = from > 0 && response->IsPartial();
  std::optional<LocalFile> file;
  try {
    file.emplace(localFile, append);
  } catch (const std::exception& failure) {
    // Nothing was transferred, so this is not reported as a (partial) success.
    _error = failure.what();
    return false;
  }
  std::vector<std::byte> buffer(ChunkSize);
  try {
    while (std::size_t count = response->Read(buffer.data(), buffer.size())) {
      file->Write(buffer.data(), count);
    }
  } catch (const std::exception& failure) {
    _error = failure.what();
  }
  file.reset();
  response->Close();
  _done = true;
  return true;
}

}  // namespace crisp
