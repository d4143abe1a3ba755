// The update manager: decides whether the installed content is current and brings the cache "AB"
// directory up to date from the content server, verified file by file.
//
//   upgrade->StartCoroutine(upgrade->CheckUpdateInternal([](CheckUpdateResult r) { ... }));
//   upgrade->DownloadFileList([](bool ok) { ... });   // progress: download / total, rate
//
// Promise: whatever happens (network cut, kill, full disk, garbage or forged lists), the cache
// holds only verified files under their final names and an index that lists only such files, so
// the next start either finishes the update or runs the last good content. How:
//   - downloads and unpacking go to temporary names; a file is renamed into place only after its
//     digest matched (FileFetch); the index and "version.txt" are replaced atomically;
//   - with `publicKey` set, "version.txt" and "files.txt" must carry valid Ed25519 signatures
//     (ContentSignature); a missing or wrong one is a failed fetch;
//   - list entries must have plain names, digests and sizes (FileList), or the list is refused;
//   - every request has a time-out; retries wait with an exponential backoff with jitter.
//
// Thread: main thread. Routines run on the service's own scene object; only transfers, unpacking
// and digests run on pool workers. The callbacks run inside the routines, exactly once each
// (a download superseded by a newer DownloadFileListInternal ends without calling back).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Internal/CacheRepair.h"
#include "Internal/CheckUpdateResult.h"
#include "Internal/FileEntry.h"
#include "Library/Kit/RetryBackoff.h"
#include "Internal/TransferRate.h"
#include "Internal/Version.h"
#include "Library/Core/MonoSingleton.h"
#include "Library/Kit/WaitRunOnThread.h"
#include "platform/routine/Routine.h"

namespace crisp {

class MgrUpgrade : public MonoSingleton<MgrUpgrade> {
 public:
  using CheckCallback = std::function<void(CheckUpdateResult)>;
  using DownloadCallback = std::function<void(bool)>;
  using VersionCallback = std::function<void(bool, const Version&)>;
  using ListCallback = std::function<void(bool, std::vector<FileEntry>)>;

  // ---- settings (on the service template "Core/MgrUpgrade") ----
  std::string cdn;                 // content server base address; empty: no update server
  std::string publicKey;           // Base64 Ed25519 key; empty: lists are not verified (warned)
  int requestTimeout = 30;         // seconds, each request of the update
  float retryDelayMin = 0.5f;      // first backoff delay, seconds of real time
  float retryDelayMax = 30.0f;     // backoff ceiling
  float freeSpaceDelay = 5.0f;     // seconds between free-space checks while the disk is too full
  int processorCount = 0;          // parallel batches; 0: the machine's processor count

  // ---- state ----
  std::string root;  // cdn + "/StreamingAssets/AB", set on creation
  std::vector<platform::Coroutine> batchRoutines;

  const Version& localVersion() const { return localVersion_; }
  const Version& remoteVersion() const { return remoteVersion_; }
  std::int64_t total() const { return total_; }
  std::int64_t download() const { return download_; }
  std::int32_t count() const { return count_; }
  float progress() const { return total_ == 0 ? 0.0f : float(double(download_) / double(total_)); }
  // Files to fetch in the running download.
  std::int32_t files() const { return files_; }
  // Verified bytes per second over the last seconds, and the seconds left at that rate (-1
  // while unknown), for the loading and upgrade windows.
  double bytesPerSecond() const;
  double secondsRemaining() const;
  // Bytes the transfers of this process received (resumed transfers count only what they added).
  std::int64_t receivedBytes() const { return receivedBytes_; }
  // Index writes made by downloads of this process.
  int indexWrites() const { return indexWrites_; }

  // ---- operations ----
  void CheckUpdate(CheckCallback cb);
  platform::Routine CheckUpdateInternal(CheckCallback cb);
  void DownloadFileList(DownloadCallback callback);
  platform::Routine DownloadFileListInternal(DownloadCallback callback);

  // Verifies every index entry against its digest (cache file, else packaged file), deletes what
  // does not match and every stray temporary, and rewrites the index without the dropped entries,
  // so the next update fetches them again. Blocks while it reads the files; not during a download.
  CacheRepairReport RepairCache();
  // A download routine is running, or a worker of a stopped one is still busy with a file.
  bool downloading() const;

  // The files [begin, finish) of batch i of n over `size` files: n contiguous slices.
  static std::pair<std::size_t, std::size_t> BatchSlice(std::size_t size, std::size_t n, std::size_t i) {
    return {size * i / n, size * (i + 1) / n};
  }

  // ---- steps (routines on this service) ----
  platform::Routine CheckOveride();
  platform::Routine Extra(std::string from, std::string to, DownloadCallback callback = {});
  platform::Routine LoadVersionInternal(std::string url, VersionCallback callback);
  platform::Routine GenFileListInternal(std::vector<FileEntry> locals, ListCallback callback);
  void WriteFileIndex(const std::vector<FileEntry>& locals);

 protected:
  void Awake() override;
  void OnApplicationQuit() override;

 private:
  struct Session;
  struct TextFetch {
    bool ok = false;
    std::string text;
    std::string error;
  };

  platform::Routine DownloadBatch(std::shared_ptr<Session> session, std::size_t begin, std::size_t finish);
  platform::Routine FetchText(std::string url, TextFetch* out);
  // Fetches `url` and, with a public key, its signature; `message` turns the text into what was signed.
  platform::Routine FetchSigned(std::string url, std::function<std::string(const std::string&)> message, TextFetch* out);
  platform::Routine WaitForFreeSpace(std::shared_ptr<Session> session);
  // Writes the index without the pending entries, retried with the backoff until it succeeds.
  // `counted`: one of the index writes the download reports (indexWrites).
  platform::Routine WriteSettledIndex(std::shared_ptr<Session> session, bool counted);
  bool WriteIndexFile(const std::vector<FileEntry>& locals, std::string* error);
  void WarnUnverifiedOnce();
  void StopBatches();
  double Now() const;

  Version localVersion_;
  Version remoteVersion_;
  bool remoteVersionLoaded_ = false;
  std::int64_t total_ = 0;
  std::int64_t download_ = 0;
  std::int32_t count_ = 0;
  std::int32_t files_ = 0;
  std::int64_t receivedBytes_ = 0;
  int indexWrites_ = 0;
  int runningDownloads_ = 0;  // download routines whose frames exist
  bool warnedUnverified_ = false;
  std::uint64_t generation_ = 0;
  // The last check / list fetch failed: the next one waits its backoff first.
  RetryBackoff versionBackoff_;
  bool versionFailed_ = false;
  RetryBackoff listBackoff_;
  bool listFailed_ = false;
  TransferRate rate_;
  // Files whose worker step is still running, so a restarted download never writes them twice.
  std::unordered_map<std::string, std::shared_ptr<WaitRunOnThread>> busy_;
};

}  // namespace crisp
