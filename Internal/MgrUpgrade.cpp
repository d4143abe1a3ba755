/*
 * Compares content versions with the server and fetches changed files into the cache, as
 * coroutines on the main thread. A check first lets CheckOveride adapt the cache to the installed
 * package, then loads the versions. A download reads the cache index, gets the server's list and
 * spreads the changed files over parallel DownloadBatch routines that share one Session. A
 * verified file leaves the session's pending set and enters its locals, from which the index is
 * written; the version file follows last. generation_ lets a newer download retire an older one,
 * and busy_ keeps leftover workers and new ones off the same file.
 */
#include "Internal/MgrUpgrade.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include <fmt/format.h>

#include "Internal/CacheFiles.h"
#include "Internal/ContentSignature.h"
#include "Internal/FileFetch.h"
#include "Internal/UpdateLocations.h"
#include "Library/Core/Log.h"
#include "Library/Kit/StringKit.h"
#include "platform/core/Time.h"
#include "platform/thread/Thread.h"
#include "platform/web/WebRequest.h"

namespace crisp {

namespace fs = std::filesystem;
using platform::Routine;
using platform::WaitForSecondsRealtime;

struct MgrUpgrade::Session {
  // Starts as the parsed cache index and gains or updates an entry as a file is verified.
  std::vector<FileEntry> locals;
  // The files to fetch. Batches address it by position, so it must not change once they have
  // started.
  std::vector<FileEntry> files;
  // Names still to verify. The index written meanwhile leaves them out, so it never names a file
  // with a digest that the file replaced under it no longer has.
  std::unordered_set<std::string> pending;
  int liveBatches = 0;      // batch routines whose frames still exist
  int finishedBatches = 0;  // batch routines that reached their end (not stopped)
  // Returns the entries that may be written to the index now: with locals a, b, c and b pending,
  // the result is a and c. Once pending is empty it returns all of locals.
  std::vector<FileEntry> Settled() const {
    std::vector<FileEntry> settled;
    for (const FileEntry& entry : locals) {
      if (pending.count(entry.name) == 0) settled.push_back(entry);
    }
    return settled;
  }
};

namespace {

std::string Name(std::string_view name) { return std::string(name); }

}  // namespace

void MgrUpgrade::Awake() {
  root = cdn + Name(UpdateFileNames::ServerRoot);
  Log::Info("Root " + root);
}

void MgrUpgrade::OnApplicationQuit() { StopAllCoroutines(); }

double MgrUpgrade::Now() const { return platform::Time::realtimeSinceStartupAsDouble(); }

double MgrUpgrade::bytesPerSecond() const { return rate_.BytesPerSecond(Now()); }

// Only verified files count as done, so the remainder drops by a whole file at a time: with 100
// bytes in total and 40 verified, 60 are left even if a transfer is half finished.
double MgrUpgrade::secondsRemaining() const { return rate_.SecondsRemaining(Now(), total_ - download_); }

void MgrUpgrade::CheckUpdate(CheckCallback cb) { StartCoroutine(CheckUpdateInternal(std::move(cb))); }

void MgrUpgrade::DownloadFileList(DownloadCallback callback) {
  StartCoroutine(DownloadFileListInternal(std::move(callback)));
}

void MgrUpgrade::WarnUnverifiedOnce() {
  if (warnedUnverified_) return;
  warnedUnverified_ = true;
  Log::Warn("No public key is set: content from " + root + " is unverified");
}

// Does one request and reports through `out` instead of throwing. `out` is written after the wait,
// so it must outlive the routine; callers await it with a TextFetch in their own frame.
Routine MgrUpgrade::FetchText(std::string url, TextFetch* out) {
  auto request = platform::WebRequest::Get(url);
  request->SetTimeoutSeconds(requestTimeout);
  co_await request->SendWebRequest();
  out->ok = request->result() == platform::WebRequestResult::Success;
  out->error = out->ok ? std::string() : request->error();
  out->text = out->ok ? request->text() : std::string();
}

// Fetches the text first and its signature second, from the same address plus the suffix. Without
// a public key the text is accepted after a warning that is logged once.
Routine MgrUpgrade::FetchSigned(std::string url, std::function<std::string(const std::string&)> message, TextFetch* out) {
  co_await FetchText(url, out);
  if (!out->ok) co_return;
  if (publicKey.empty()) {
    WarnUnverifiedOnce();
    co_return;
  }
  TextFetch signature;
  const std::string signatureUrl = url + Name(UpdateFileNames::SignatureSuffix);
  co_await FetchText(signatureUrl, &signature);
  std::string reason;
  if (!signature.ok) {
    reason = "signature missing (" + signature.error + ")";
  } else if (!ContentSignature::Verify(publicKey, signature.text, message(out->text))) {
    reason = "signature does not match";
  } else {
    co_return;
  }
  Log::Error("Signature check failed for " + url + ":", reason);
  // A failed check is turned into a failed fetch with no text, so callers need to test only `ok`
  // and cannot use the rejected content by mistake.
  out->ok = false;
  out->error = reason;
  out->text.clear();
}

// Detects a changed installation by comparing the packaged sign file with the copy kept in the
// cache. If they are equal, the cache is left alone; otherwise outdated cache files go and the
// packaged version, index and manifest are copied over the cached ones.
Routine MgrUpgrade::CheckOveride() {
  const std::string signUrl = UpdateLocations::PackagedUrl(UpdateFileNames::Sign);
  TextFetch sign;
  co_await FetchText(signUrl, &sign);
  if (!sign.ok) Log::Error("Could not load " + signUrl + ":", sign.error);
  const std::string signature = sign.ok ? sign.text : std::string();
  const std::string cacheSign = UpdateLocations::CachePath(UpdateFileNames::Sign);
  if (auto cached = CacheFiles::Read(cacheSign); cached && *cached == signature) co_return;

  Log::Info("reinstall...");
  // Files fetched for an older installation must not shadow the newer packaged ones; they go
  // before the packaged index arrives, so the cache index never names a file it does not match.
  TextFetch packagedIndex;
  co_await FetchText(UpdateLocations::PackagedUrl(UpdateFileNames::Files), &packagedIndex);
  if (packagedIndex.ok) {
    const std::string cacheDirectory = UpdateLocations::CacheDirectory();
    const auto index = FileList::ParseIndex(packagedIndex.text);
    if (const int stale = CacheRepair::RemoveStale(index, cacheDirectory)) {
      Log::Info("Removed " + std::to_string(stale) + " cached files that differ from the installed package");
    }
    CacheRepair::RemoveTemporaries(cacheDirectory, index);
  }
  co_await Extra(Name(UpdateFileNames::Version), Name(UpdateFileNames::Version));
  co_await Extra(Name(UpdateFileNames::Files), Name(UpdateFileNames::Files));
  co_await Extra(Name(UpdateFileNames::Manifest), Name(UpdateFileNames::Manifest));
  // Last: a reinstall cut short is repeated whole at the next start.
  std::string error;
  if (!CacheFiles::Replace(cacheSign, signature, &error)) Log::Error("Could not write " + cacheSign + ":", error);
}

// Copies one packaged text file into the cache. The callback gets false both when the packaged
// file could not be read and when the cache copy could not be written.
Routine MgrUpgrade::Extra(std::string from, std::string to, DownloadCallback callback) {
  TextFetch packaged;
  co_await FetchText(UpdateLocations::PackagedUrl(from), &packaged);
  bool written = false;
  if (packaged.ok) written = CacheFiles::Replace(UpdateLocations::CachePath(to), packaged.text, nullptr);
  if (callback) callback(written);
}

Routine MgrUpgrade::LoadVersionInternal(std::string url, VersionCallback callback) {
  // A prefix test: an address below root belongs to the server and goes through the signature
  // check. An empty root has to be excluded because every string starts with the empty string.
  const bool remote = !root.empty() && url.rfind(root, 0) == 0;
  TextFetch fetched;
  if (remote) {
    co_await FetchSigned(url, [](const std::string& text) { return text; }, &fetched);
  } else {
    co_await FetchText(url, &fetched);
  }
  if (!fetched.ok) {
    Log::Error("Could not load " + url + ":", fetched.error);
    callback(false, Version{});
    co_return;
  }
  std::string reason;
  auto version = Version::Parse(fetched.text, remote, &reason);
  if (!version && remote) {
    // A captive portal or an error page must not read as version 0.0 (a reinstall notice).
    Log::Error("Could not load " + url + ":", "not a version file, " + reason);
    callback(false, Version{});
    co_return;
  }
  // Only a packaged file gets this far unparsed. It is replaced by a default Version and still
  // reported as success, so the check can go on.
  if (!version) Log::Warn("Unreadable version file " + url + " (" + reason + "), taken as the default version");
  callback(true, version.value_or(Version{}));
}

Routine MgrUpgrade::CheckUpdateInternal(CheckCallback cb) {
  // Rebuilt at the start of a check, so a cdn set after Awake takes effect. With an empty cdn,
  // root stays as it is.
  if (!cdn.empty()) root = cdn + Name(UpdateFileNames::ServerRoot);
  co_await CheckOveride();
  co_await LoadVersionInternal(UpdateLocations::PackagedUrl(UpdateFileNames::Version),
                               [this](bool, const Version& version) { localVersion_ = version; });
  if (cdn.empty()) {
    cb(CheckUpdateResult::NoUpdate);
    co_return;
  }
  // The launcher asks again at once after a failure; the wait keeps it from hammering the server.
  versionBackoff_.Configure(retryDelayMin, retryDelayMax);
  // The first check goes out at once; only one that follows a failure waits. A successful load
  // resets the backoff, so later failures start again from the short delay.
  if (versionFailed_) co_await WaitForSecondsRealtime{versionBackoff_.NextDelay()};
  bool loaded = false;
  Version remote;
  co_await LoadVersionInternal(root + "/" + Name(UpdateFileNames::Version), [&](bool ok, const Version& version) {
    loaded = ok;
    remote = version;
  });
  if (!loaded) {
    versionFailed_ = true;
    cb(CheckUpdateResult::Failure);
    co_return;
  }
  versionBackoff_.Reset();
  versionFailed_ = false;
  Log::Info(fmt::format("{0} -> {1}", localVersion_.ToString(), remote.ToString()));
  remoteVersion_ = remote;
  remoteVersionLoaded_ = true;
  // Build numbers are compared only within the same major and minor version. From 1.2 build 5, a
  // server at 1.2 build 7 gives AssetsUpdate and one at 1.2 build 4 gives NoUpdate, while 1.3 or
  // 1.1 gives HasNewVersion whatever the build.
  if (remote.major == localVersion_.major && remote.minor == localVersion_.minor) {
    cb(localVersion_.build < remote.build ? CheckUpdateResult::AssetsUpdate : CheckUpdateResult::NoUpdate);
  } else {
    cb(CheckUpdateResult::HasNewVersion);
  }
}

Routine MgrUpgrade::GenFileListInternal(std::vector<FileEntry> locals, ListCallback callback) {
  listBackoff_.Configure(retryDelayMin, retryDelayMax);
  if (listFailed_) co_await WaitForSecondsRealtime{listBackoff_.NextDelay()};
  const std::string url = root + "/" + Name(UpdateFileNames::Files);
  // Copied before the wait, so the signature is checked for the build known when the request was
  // made, even if remoteVersion_ changes meanwhile. The remote version must therefore be loaded
  // before a signed list is fetched.
  const std::int32_t build = remoteVersion_.build;
  TextFetch fetched;
  co_await FetchSigned(url, [build](const std::string& text) { return ContentSignature::FilesMessage(build, text); },
                       &fetched);
  std::string reason;
  // Optional, so that a refused list stays distinct from a valid one that leaves nothing to fetch.
  std::optional<std::vector<FileEntry>> server;
  if (fetched.ok) {
    server = FileList::ParseServerList(fetched.text, &reason);
    if (!server) reason = "not a file list, " + reason;
  } else {
    reason = fetched.error;
  }
  if (!server) {
    Log::Error("Could not download url " + url + " " + reason);
    listFailed_ = true;
    callback(false, {});
    co_return;
  }
  listBackoff_.Reset();
  listFailed_ = false;
  callback(true, FileList::Changed(*server, locals));
}

// Stopping a batch frees its routine but not a worker it was waiting for. Such a worker stays in
// busy_, where the next batch that needs the same file finds it.
void MgrUpgrade::StopBatches() {
  for (const platform::Coroutine& batch : batchRoutines) StopCoroutine(batch);
  batchRoutines.clear();
}

bool MgrUpgrade::WriteIndexFile(const std::vector<FileEntry>& locals, std::string* error) {
  ++indexWrites_;
  return CacheFiles::Replace(UpdateLocations::CachePath(UpdateFileNames::Files), FileList::FormatIndex(locals), error);
}

void MgrUpgrade::WriteFileIndex(const std::vector<FileEntry>& locals) {
  std::string error;
  if (!WriteIndexFile(locals, &error)) {
    Log::Error("Could not write " + UpdateLocations::CachePath(UpdateFileNames::Files) + ":", error);
  }
}

// Adds up how much the cache will grow, then holds the download until that much is free. For files
// of 100 bytes with 30 cached and 50 bytes with 80 cached, growth is 70 + 0; with the largest file
// added, 170 bytes are needed.
Routine MgrUpgrade::WaitForFreeSpace(std::shared_ptr<Session> session) {
  std::int64_t needed = 0;
  std::int64_t largest = 0;
  for (const FileEntry& entry : session->files) {
    std::error_code code;
    const auto existing = fs::file_size(UpdateLocations::CachePath(entry.name), code);
    // A file that shrinks counts as 0 instead of offsetting others, since its old copy may still
    // be there while they are written. A size that cannot be read counts as no cached copy.
    needed += std::max<std::int64_t>(0, entry.size - (code ? 0 : static_cast<std::int64_t>(existing)));
    largest = std::max<std::int64_t>(largest, entry.size);
  }
  // Room for the packed copy of the largest file beside its unpacked one.
  needed += largest;
  const std::string directory = UpdateLocations::CacheDirectory();
  for (;;) {
    const long long free = CacheFiles::FreeBytes(directory);
    // A negative figure is no usable measurement, so it lets the update proceed instead of
    // blocking it forever.
    if (free < 0 || free >= needed) co_return;
    Log::Error("Not enough free space for the update: " + StringKit::ToFileSize(needed) + " needed, " +
               StringKit::ToFileSize(free) + " free in " + directory + "; checking again in " +
               fmt::format("{}", freeSpaceDelay) + " s");
    co_await WaitForSecondsRealtime{freeSpaceDelay};
  }
}

bool MgrUpgrade::downloading() const {
  if (runningDownloads_ > 0) return true;
  // An entry in busy_ does not prove that work is going on: a stopped batch never erases its own.
  // Hence each worker is asked whether it is still running.
  return std::any_of(busy_.begin(), busy_.end(), [](const auto& work) { return work.second->keepWaiting(); });
}

Routine MgrUpgrade::DownloadFileListInternal(DownloadCallback callback) {
  // Counts this routine while its frame exists, also when it is stopped mid-way.
  struct Running {
    explicit Running(int& n) : count(n) { ++count; }
    ~Running() { --count; }
    int& count;
  } running(runningDownloads_);
  // A newer call raises generation_, so an older routine that resumes from a wait sees a different
  // number and returns without its callback. Code added after a wait needs the same comparison
  // before it touches shared state.
  const std::uint64_t generation = ++generation_;
  if (!cdn.empty()) root = cdn + Name(UpdateFileNames::ServerRoot);

  auto session = std::make_shared<Session>();
  std::vector<std::string> skipped;
  const auto indexText = CacheFiles::Read(UpdateLocations::CachePath(UpdateFileNames::Files));
  session->locals = FileList::ParseIndex(indexText.value_or(""), &skipped);
  for (const std::string& line : skipped) {
    Log::Warn("Skipped a malformed line of the local file index, " + line + "; the file is fetched again");
  }

  if (!remoteVersionLoaded_ && !publicKey.empty()) {
    // Started without a version check (the upgrade window): the list's signature needs the build.
    bool loaded = false;
    co_await LoadVersionInternal(root + "/" + Name(UpdateFileNames::Version), [&](bool ok, const Version& version) {
      loaded = ok;
      if (ok) remoteVersion_ = version;
    });
    if (!loaded) {
      callback(false);
      co_return;
    }
    remoteVersionLoaded_ = true;
  }

  bool listed = false;
  // The list is captured by reference, which works because this routine awaits the call and its
  // frame outlives the callback.
  co_await GenFileListInternal(session->locals, [&](bool ok, std::vector<FileEntry> list) {
    listed = ok;
    session->files = std::move(list);
  });
  if (!listed) {
    // The server may have published since the check: read its version again next time.
    remoteVersionLoaded_ = false;
    callback(false);
    co_return;
  }

  total_ = 0;
  download_ = 0;
  count_ = 0;
  files_ = static_cast<std::int32_t>(session->files.size());
  for (const FileEntry& entry : session->files) {
    total_ += entry.size;
    session->pending.insert(entry.name);
  }
  rate_.Reset(Now());
  // Entries about to be replaced leave the index first (one write), see Session::pending.
  if (std::any_of(session->locals.begin(), session->locals.end(),
                  [&](const FileEntry& e) { return session->pending.count(e.name) != 0; })) {
    // Done before any batch starts, because a batch may replace a file on disk while the old index
    // would still list its former digest.
    co_await WriteSettledIndex(session, false);
    if (generation != generation_) co_return;
  }

  if (!session->files.empty()) {
    co_await WaitForFreeSpace(session);
    StopBatches();
    const std::size_t size = session->files.size();
    // A positive processorCount wins over the machine's count, and at least one batch is started.
    const std::size_t n = static_cast<std::size_t>(std::max(1, processorCount > 0 ? processorCount : platform::Thread::ProcessorCount()));
    for (std::size_t i = 0; i < n; ++i) {
      // With 10 files and 4 batches the slices are [0,2), [2,5), [5,7) and [7,10), without gap or
      // overlap. With fewer files than batches some slices are empty; those batches end at once
      // but still count as finished.
      const auto [begin, finish] = BatchSlice(size, n, i);
      batchRoutines.push_back(StartCoroutine(DownloadBatch(session, begin, finish)));
    }
    // Done when every batch has ended, not when the byte sums meet; checked at the end of each
    // frame. Batches that were stopped (a newer download, quit) end this download silently.
    while (session->liveBatches > 0) co_await platform::WaitForEndOfFrame::Shared();
    if (generation != generation_ || session->finishedBatches != static_cast<int>(n)) co_return;
    batchRoutines.clear();
    // Nothing is pending any more, so this write lists all of locals. It also covers the files
    // verified since the last periodic write.
    co_await WriteSettledIndex(session, true);
    if (generation != generation_) co_return;
    // Has to wait until the batches are done, since their transfers use temporary files in this
    // directory.
    CacheRepair::RemoveTemporaries(UpdateLocations::CacheDirectory(), session->locals);
  }

  // The version moves on only after the final index is written, so a download that ends earlier
  // leaves the cached version file untouched.
  localVersion_ = remoteVersion_;
  const std::string versionPath = UpdateLocations::CachePath(UpdateFileNames::Version);
  RetryBackoff backoff(retryDelayMin, retryDelayMax);
  std::string error;
  while (!CacheFiles::Replace(versionPath, localVersion_.ToJson(), &error)) {
    Log::Error("Could not write " + versionPath + ":", error);
    co_await WaitForSecondsRealtime{backoff.NextDelay()};
    if (generation != generation_) co_return;
  }
  callback(true);
}

Routine MgrUpgrade::WriteSettledIndex(std::shared_ptr<Session> session, bool counted) {
  RetryBackoff backoff(retryDelayMin, retryDelayMax);
  std::string error;
  // Settled() is evaluated again for every attempt, so a retry writes the state of that moment and
  // not a list from before the wait.
  while (!(counted ? WriteIndexFile(session->Settled(), &error)
                   : CacheFiles::Replace(UpdateLocations::CachePath(UpdateFileNames::Files),
                                         FileList::FormatIndex(session->Settled()), &error))) {
    Log::Error("Could not write " + UpdateLocations::CachePath(UpdateFileNames::Files) + ":", error);
    co_await WaitForSecondsRealtime{backoff.NextDelay()};
  }
}

// Works through its slice one file at a time. The position advances only after a verified file, so
// a failure of whatever kind repeats the same file after a growing wait, with no limit on
// attempts.
Routine MgrUpgrade::DownloadBatch(std::shared_ptr<Session> session, std::size_t begin, std::size_t finish) {
  // Counts this frame while it exists, also when the routine is stopped and freed mid-way.
  struct Alive {
    explicit Alive(Session& s) : session(s) { ++session.liveBatches; }
    ~Alive() { --session.liveBatches; }
    Session& session;
  } alive(*session);
  RetryBackoff backoff(retryDelayMin, retryDelayMax);
  for (std::size_t index = begin; index < finish;) {
    const FileEntry entry = session->files[index];
    const bool packed = FileList::IsPacked(entry.name);
    const std::string url = root + "/" + entry.name + (packed ? Name(UpdateFileNames::PackedSuffix) : std::string());
    FileFetch fetch({entry, url, UpdateLocations::CachePath(entry.name)});

    // A stopped download's worker may still be busy with this file: never two writers on it.
    if (auto it = busy_.find(entry.name); it != busy_.end()) {
      std::shared_ptr<WaitRunOnThread> previous = it->second;
      if (previous->keepWaiting()) co_await previous;
    }
    Log::Info("Download url: " + url);
    std::shared_ptr<WaitRunOnThread> work = fetch.Start();
    // Registered before the wait: if this routine is stopped there, the entry remains and tells
    // others that the file is still being worked on.
    busy_[entry.name] = work;
    co_await work;
    // Erases only its own entry, since a newer download may have registered another worker under
    // the same name.
    if (auto it = busy_.find(entry.name); it != busy_.end() && it->second == work) busy_.erase(it);

    const FetchResult& result = fetch.result();
    // Counted before the outcome is looked at, so failed attempts add their traffic too, unlike
    // download_, which grows only with verified files.
    receivedBytes_ += result.receivedBytes;
    switch (result.outcome) {
      case FetchOutcome::Verified:
        break;
      case FetchOutcome::DownloadFailed:
        Log::Error("Could not download url " + url + " " + result.error);
        break;
      case FetchOutcome::WriteFailed:
        Log::Error("Could not write bytes " + url);
        Log::Warn(result.error);
        break;
      case FetchOutcome::UnpackFailed:
        Log::Error("Uncompress failed " + entry.name);
        Log::Warn(result.error);
        break;
      case FetchOutcome::HashMismatch:
        Log::Error("Check hash failed " + entry.name);
        break;
    }
    if (result.outcome != FetchOutcome::Verified) {
      co_await WaitForSecondsRealtime{backoff.NextDelay()};
      continue;
    }
    backoff.Reset();
    // Both updates must precede the index write below, or Settled() would leave this file out or
    // list its old entry.
    session->pending.erase(entry.name);
    FileList::Record(session->locals, entry);
    ++index;
    ++count_;
    // Limits how far the index on disk lags behind. With 45 files it is written after the 20th and
    // the 40th, and once more at the end. A failure here is only logged because a later write
    // contains the same entries.
    if (count_ % 20 == 0) WriteFileIndex(session->Settled());
    download_ += entry.size;
    rate_.Sample(Now(), download_);
  }
  // A stopped routine never gets here, which is how the waiting download tells a completed batch
  // from a cancelled one.
  ++session->finishedBatches;
}

CacheRepairReport MgrUpgrade::RepairCache() {
  // A repair deletes temporaries and rewrites the index, which would collide with running batches,
  // so it is refused with a failed report rather than delayed.
  if (downloading()) {
    CacheRepairReport busy;
    busy.failed = true;
    busy.problems.push_back("a download is running; repair it afterwards");
    Log::Warn("Cache repair refused: a download is running");
    return busy;
  }
  CacheRepairReport report = CacheRepair::Repair(UpdateLocations::CacheDirectory(), UpdateLocations::PackagedDirectory());
  for (const std::string& problem : report.problems) Log::Warn("Cache repair: " + problem);
  Log::Info(fmt::format("Cache repair: {} entries checked, {} mismatched files deleted, {} entries dropped, {} temporaries deleted",
                        report.checked, report.removedMismatched, report.droppedEntries, report.removedTemporaries));
  return report;
}

}  // namespace crisp
