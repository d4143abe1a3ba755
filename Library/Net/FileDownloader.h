// Downloads one remote file into a local file with resumption: a HEAD request decides whether the
// local copy is current, a shorter prefix (resumed with a ranged GET) or stale (downloaded anew).
//
// Thread: StartDownload blocks its thread for the whole transfer and is meant for a worker thread
// (DownloadKit); it logs from that thread. A downloader is used by one thread for one call.
// The body is copied in chunks of ChunkSize bytes, each written and flushed at once, so an
// interruption loses at most the chunk in progress and the next call resumes from the file's end.
#pragma once

#include <string>

namespace crisp {

class FileDownloader {
 public:
  static constexpr int ChunkSize = 1024000;
  static constexpr int GetTimeoutMilliseconds = 30000;

  static FileDownloader Get(std::string remoteFile, std::string localFile);

  // True when the local file was already complete or a transfer was made (also one that failed
  // part way: the reason is then in error(), and done() is true). False when the HEAD or GET
  // request, or deleting a stale local file, failed (reason in error()).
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
