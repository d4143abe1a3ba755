// Downloads one remote file into a local file with resumption: a HEAD request decides whether the
// local copy is current, a shorter prefix (resumed with a ranged GET) or stale (downloaded anew).
//
// Thread: StartDownload blocks its thread for the whole transfer and is meant for a worker thread
// (DownloadKit); it logs from that thread. A downloader is used by one thread for one call.
// The body is copied in chunks of ChunkSize bytes, each written and flushed at once, so an
// interruption loses at most the chunk in progress and the next call resumes from the file's end.
//
// What the server says is checked before it touches the local file: a HEAD answer without a
// length fails the call and deletes nothing; a ranged answer must carry exactly the asked range
// and the HEAD length as its total (a whole-file answer rewrites the copy from byte 0), anything
// else fails without writing. A transfer must end at exactly the HEAD length. A body that stalls
// for GetTimeoutMilliseconds, or averages fewer than MinimumBytesPerSecond over any
// MinimumRateSeconds, is abandoned as a failed transfer.
#pragma once

#include <string>

namespace crisp {

class FileDownloader {
 public:
  static constexpr int ChunkSize = 1024000;
  static constexpr int GetTimeoutMilliseconds = 30000;
  static constexpr long MinimumBytesPerSecond = 1024;
  static constexpr int MinimumRateSeconds = 30;

  static FileDownloader Get(std::string remoteFile, std::string localFile);

  // True when the local file was already complete or a transfer was made (also one that failed
  // part way or ended short of or beyond the HEAD length: the reason is then in error(), done()
  // is true and the bytes received so far are kept for a later resume). False when the HEAD or
  // GET request failed, the answers do not fit the request, or deleting a stale local file
  // failed (reason in error()); the local file is then as it was.
  bool StartDownload();

  const std::string& error() const { return _error; }
  // True only after a transfer has been made.
  bool done() const { return _done; }

  std::string remoteFile;
  std::string localFile;

 private:
  FileDownloader(std::string remote, std::string local) : remoteFile(std::move(remote)), localFile(std::move(local)) {}

  std::string _error;
  bool _done = false;
};

}  // namespace crisp
