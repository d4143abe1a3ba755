#include "Library/Net/DownloadKit.h"

#include <openssl/crypto.h>

#include <stdexcept>

#include "Library/Net/FileDownloader.h"

namespace crisp {

std::shared_ptr<WaitRunOnThread> DownloadKit::DownloadFile(std::string remoteFile, std::string localFile) {
  return WaitRunOnThread::Get([remoteFile = std::move(remoteFile), localFile = std::move(localFile)] {
    FileDownloader downloader = FileDownloader::Get(remoteFile, localFile);
    const bool downloaded = downloader.StartDownload();
    // Pool workers live for the process: hand back OpenSSL's per-thread state after each download
    // instead of keeping it until the worker ends (it is made again on the next TLS use).
    OPENSSL_thread_stop();
    if (!downloaded) {
      throw std::runtime_error("Could not download file:" + downloader.error());
    }
  });
}

}  // namespace crisp
