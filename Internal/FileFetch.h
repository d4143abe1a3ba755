// Fetching one listed file into the cache on a pool worker: download to a temporary name
// (resumable), unpack a packed file to another temporary name, check the digest, and only then
// rename it to its final name. A file is never visible under its final name before its digest
// matched, and every temporary the step leaves behind is either a resumable prefix of a transfer
// that was cut, or nothing.
// This is the update's only user of FileDownloader.
// Thread: Start on the main thread; the work runs on a pool worker; read the result once the
// wait object is done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Internal/FileEntry.h"
#include "Library/Kit/WaitRunOnThread.h"

namespace crisp {

enum class FetchOutcome {
  Verified,        // in place under its final name
  DownloadFailed,  // the transfer failed or was cut; a prefix is kept for the resume
  WriteFailed,     // the disk refused a write (full, read-only); temporaries dropped
  UnpackFailed,    // not a whole LZMA file, or it declares or yields more than the listed size
  HashMismatch,    // the result's digest is not the listed one
};

struct FetchResult {
  FetchOutcome outcome = FetchOutcome::DownloadFailed;
  std::string error;            // the reason, empty when verified
  std::int64_t receivedBytes = 0;  // bytes this attempt added to the download file
};

class FileFetch {
 public:
  // The bytes a packed file may decode to beyond its listed size.
  static std::int64_t SizeLimit(std::int32_t listedSize);

  struct Job {
    FileEntry entry;
    std::string url;         // the server file (packed or plain)
    std::string finalPath;   // the cache path of the entry
  };

  FileFetch(Job job);
  const Job& job() const { return job_; }
  const std::string& downloadPath() const { return downloadPath_; }
  const std::string& unpackPath() const { return unpackPath_; }

  // Queues the work; the result is valid once the returned wait is done.
  std::shared_ptr<WaitRunOnThread> Start();
  const FetchResult& result() const { return *result_; }

  // The worker's steps, run synchronously (tests and the repair tool use them directly).
  static FetchResult Run(const Job& job, const std::string& downloadPath, const std::string& unpackPath);

 private:
  Job job_;
  std::string downloadPath_;
  std::string unpackPath_;
  std::shared_ptr<FetchResult> result_;
};

}  // namespace crisp
