#include "Library/Net/DownloadKit.h"

#include <stdexcept>

#include "Library/Net/FileDownloader.h"

namespace crisp {

std::shared_ptr<WaitRunOnThread> DownloadKit::DownloadFile(std::string remoteFile, std::string localFile) {
  return WaitRunOnThread::Get([remoteFile = std::move(remoteFile), localFile = std::move(localFile)] {
    FileDownloader downloader = FileDownloader::Get(remoteFile, localFile);
    if (!downloader.StartDownload()) {
      throw std::runtime_error("Could not download file:" + downloader.error());
    }
  });
}

}  // namespace crisp
