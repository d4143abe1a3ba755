#include "Library/Net/FileDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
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
  // The open file; none with the reason in `error`.
  static std::unique_ptr<LocalFile> Open(const std::string& path, bool append, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) {
      error = "Could not open " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    return std::unique_ptr<LocalFile>(new LocalFile(fd));
  }
  ~LocalFile() { ::close(fd_); }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  bool Write(const std::byte* data, std::size_t size, std::string& error) {
    while (size > 0) {
      ssize_t written = ::write(fd_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        error = std::string("Could not write the local file: ") + std::strerror(errno);
        return false;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  bool TruncateTo(std::int64_t size) { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

 private:
  explicit LocalFile(int fd) : fd_(fd) {}
  int fd_;
};

std::chrono::system_clock::time_point LocalWriteTime(const fs::path& path) {
  std::error_code failed;
  const auto written = fs::last_write_time(path, failed);
  // A time that cannot be read makes the copy count as outdated, never as current.
  if (failed) return std::chrono::system_clock::time_point::min();
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written));
}

// Where the body of `response` goes: 0 (rewrite the copy) or `from` (append), or none when the
// answer is not the bytes that were asked for.
std::optional<std::int64_t> BodyOffset(const platform::HttpResponseStream& response, std::int64_t from,
                                       std::int64_t length, std::string& error) {
  // A server that ignores the range sends the whole file: it replaces the copy.
  if (!response.IsPartial()) return 0;
  const auto& range = response.Range();
  if (!range) {
    error = "The server answered a range request without a readable Content-Range.";
    return std::nullopt;
  }
  const bool totalFits = range->total == length || range->total == platform::ContentRange::UnknownTotal;
  if (range->last == length - 1 && totalFits && (range->first == from || range->first == 0)) return range->first;
  error = "The server sent bytes " + std::to_string(range->first) + "-" + std::to_string(range->last) + "/" +
          (range->total < 0 ? std::string("*") : std::to_string(range->total)) + " for the request of bytes " +
          std::to_string(from) + "-" + std::to_string(length - 1) + "/" + std::to_string(length) + ".";
  return std::nullopt;
}

}  // namespace

FileDownloader FileDownloader::Get(std::string remoteFile, std::string localFile) {
  return FileDownloader(std::move(remoteFile), std::move(localFile));
}

bool FileDownloader::StartDownload() {
  _done = false;
  _error.clear();
  const fs::path local(localFile);
  std::error_code failed;
  const bool exists = fs::is_regular_file(local, failed);
  const auto localTime = exists ? LocalWriteTime(local) : std::chrono::system_clock::time_point::min();

  platform::HttpResult<platform::HttpHeadResult> head = HttpClient::Head(remoteFile);
  if (!head) {
    _error = head.error();
    return false;
  }
  const std::int64_t contentLength = head->contentLength;
  // Without a length nothing can be compared, resumed or checked; the copy stays as it is.
  if (contentLength < 0) {
    _error = "The server did not say how long " + remoteFile +
             " is (no Content-Length), so no byte range can be asked for; the local file is kept.";
    return false;
  }

  const bool outdated = !exists || head->lastModified > localTime;
  std::int64_t from = 0;
  if (exists) {
    const auto size = fs::file_size(local, failed);
    from = failed ? 0 : static_cast<std::int64_t>(size);
  }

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
    if (exists && !fs::remove(local, failed) && failed) {
      _error = "Could not delete " + localFile + ": " + failed.message();
      return false;
    }
    from = 0;
  } else {
    Log::Info("Resume download " + localFile);
  }

  if (contentLength == 0) {
    // An empty remote file has no byte range to ask for; its copy is simply an empty file.
    if (!LocalFile::Open(localFile, false, _error)) return false;
    _done = true;
    return true;
  }

  auto response = HttpClient::GetRange(remoteFile, from, contentLength - 1,
                                       std::chrono::milliseconds(GetTimeoutMilliseconds), ChunkSize,
                                       {MinimumBytesPerSecond, std::chrono::seconds(MinimumRateSeconds)});
  if (!response) {
    _error = response.error();
    return false;
  }
  platform::HttpResponseStream& body = *response.value();
  const std::optional<std::int64_t> offset = BodyOffset(body, from, contentLength, _error);
  if (!offset) return false;

  // Nothing was transferred when the file cannot be opened, so that is not a (partial) success.
  std::unique_ptr<LocalFile> file = LocalFile::Open(localFile, *offset > 0, _error);
  if (!file) return false;
  _done = true;

  std::vector<std::byte> buffer(ChunkSize);
  std::int64_t size = *offset;
  while (true) {
    platform::HttpResult<std::size_t> count = body.Read(buffer.data(), buffer.size());
    if (!count) {
      _error = count.error();
      break;
    }
    if (count.value() == 0) break;
    const auto received = static_cast<std::int64_t>(count.value());
    if (received > contentLength - size) {
      // More than the file holds: the answer does not match what HEAD said, so none of this
      // transfer is trusted; the copy goes back to what it was before.
      _error = "The server sent more than the " + std::to_string(contentLength) + " bytes of " + remoteFile + ".";
      file->TruncateTo(*offset);
      break;
    }
    if (!file->Write(buffer.data(), count.value(), _error)) break;
    size += received;
  }
  if (_error.empty() && size != contentLength) {
    _error = "The transfer of " + remoteFile + " ended after " + std::to_string(size) + " of " +
             std::to_string(contentLength) + " bytes.";
  }
  file.reset();
  body.Close();
  return true;
}

}  // namespace crisp
