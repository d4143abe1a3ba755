// Runs a resumable file download (FileDownloader) on a worker of the shared pool.
//
//   auto wait = DownloadKit::DownloadFile(url, path);
//   co_await wait;
//   if (!wait->error().empty()) ...   // "Could not download file:" + the downloader's error
#pragma once

#include <memory>
#include <string>

#include "Library/Kit/WaitRunOnThread.h"

namespace crisp {

class DownloadKit {
 public:
  DownloadKit() = delete;

  // Thread: any; the download runs on a pool worker and reports through the wait object.
  static std::shared_ptr<WaitRunOnThread> DownloadFile(std::string remoteFile, std::string localFile);
};

}  // namespace crisp
