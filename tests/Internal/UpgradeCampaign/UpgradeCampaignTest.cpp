// The fault campaign: the updater runs as a child process against nginx and against a server
// that misbehaves on purpose, and is killed at random points. After every run the cache must hold
// only verified files (no "unverified" file where the asset system reads) and an index whose
// every entry has a verified copy (no "corrupted" cache); the last run must complete the update.
// CRISP_CAMPAIGN_ROUNDS sets the number of kill rounds (default a few, for CI); the summary line
// "campaign runs N corrupted caches C unverified files U" is printed at the end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "Internal/CacheFiles.h"
#include "Internal/CacheRepair.h"
#include "Internal/FileEntry.h"
#include "Internal/UpdateLocations.h"
#include "common/RangeFileServer.h"
#include "common/NginxServer.h"
#include "common/TempDir.h"
#include "common/UpdateContent.h"

namespace crisp::testing {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

std::string Read(const fs::path& path) { return CacheFiles::Read(path.string()).value_or(""); }

std::string ChildPath() {
  std::error_code code;
  return (fs::read_symlink("/proc/self/exe", code).parent_path() / "crisp_update_child").string();
}

struct ChildRun {
  int exitCode = -1;  // -1: killed
  std::string log;
};

// Runs `argv` with its output in `logPath`; kills it with SIGKILL after `killAfter` (never when
// zero and it ends by itself within `limit`).
ChildRun RunChild(const std::vector<std::string>& argv, const fs::path& logPath, std::chrono::milliseconds killAfter,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + (killAfter.count() > 0 ? killAfter : limit);
  int status = 0;
  ChildRun run;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.log = Read(logPath);
  return run;
}

struct CacheVerdict {
  int corruptedEntries = 0;  // index entries without a verified copy
  int unverifiedFiles = 0;   // final-named cache files whose digest no list gives them
  std::vector<std::string> findings;
};

// `lists`: every list published in the campaign (server and packaged), by name the digests a
// file may legitimately have.
CacheVerdict Inspect(const fs::path& cacheAb, const fs::path& packagedAb, const std::map<std::string, std::set<std::string>>& lists) {
  CacheVerdict verdict;
  for (const FileEntry& entry : FileList::ParseIndex(Read(cacheAb / "files.txt"))) {
    const fs::path cached = cacheAb / entry.name;
    const fs::path copy = fs::exists(cached) ? cached : packagedAb / entry.name;
    if (CacheRepair::DigestOf(copy.string()) != entry.hash) {
      ++verdict.corruptedEntries;
      verdict.findings.push_back("index entry without a verified copy: " + entry.name);
    }
  }
  if (!fs::exists(cacheAb)) return verdict;
  for (auto& file : fs::recursive_directory_iterator(cacheAb)) {
    if (!file.is_regular_file()) continue;
    const std::string name = fs::relative(file.path(), cacheAb).generic_string();
    if (UpdateFileNames::IsTemporary(name) || name == "files.txt" || name == "version.txt" || name == "sign.txt") continue;
    auto known = lists.find(name);
    if (known == lists.end() || !known->second.count(CacheRepair::DigestOf(file.path().string()))) {
      ++verdict.unverifiedFiles;
      verdict.findings.push_back("unverified file: " + name);
    }
  }
  return verdict;
}

int KillRounds() {
  if (const char* text = std::getenv("CRISP_CAMPAIGN_ROUNDS")) return std::max(1, std::atoi(text));
  return 6;
}

// The server tree with random faults on bundle bodies (lists are served intact).
class FaultyServer {
 public:
  explicit FaultyServer(fs::path root)
      : server_(std::move(root), [this](const std::string& target) { return Pick(target); }) {}
  std::string Url() const { return server_.Url(""); }
  std::atomic<int> faultPercent{0};

 private:
  RangeFileServer::Fault Pick(const std::string& target) {
    std::lock_guard lock(mutex_);
    if (target.find(".txt") != std::string::npos || int(random_() % 100) >= faultPercent) return RangeFileServer::Fault::None;
    return static_cast<RangeFileServer::Fault>(1 + random_() % 3);
  }

  std::mutex mutex_;
  std::mt19937 random_{12345};
  RangeFileServer server_;
};

class UpgradeCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    publicKey = UpdateContent::Keygen(work / "key.pem");
    for (int i = 0; i < 24; ++i) base["b" + std::to_string(i) + ".ab"] = UpdateContent::Payload(20000 + 500 * i, i);
    base["ABManifest.abmanifest"] = "{\"v\":1}";
    next = base;
    for (int i = 0; i < 24; i += 2) next["b" + std::to_string(i) + ".ab"] = UpdateContent::Payload(40000 + 300 * i, 100 + i);
    for (int i = 0; i < 20; ++i) next["new/n" + std::to_string(i) + ".ab"] = UpdateContent::Payload(30000, 200 + i);
    next["ABManifest.abmanifest"] = "{\"v\":2}";
    baseOut = UpdateContent::Publish(work / "base", base, "1.0.5", work / "key.pem");
    nextOut = UpdateContent::Publish(work / "next", next, "1.0.6", work / "key.pem");
    for (const fs::path& out : {baseOut, nextOut}) {
      for (const FileEntry& e : FileList::ParseIndex(Read(out / "packaged/AB/files.txt"))) lists[e.name].insert(e.hash);
    }
    UpdateContent::Install(baseOut, packaged.path());
    UpdateContent::Serve(nextOut, nginx.Root());
  }
  void TearDown() override {
    std::printf("campaign runs %d corrupted caches %d unverified files %d\n", runs, corruptedCaches, unverifiedFiles);
  }

  std::vector<std::string> Args(const std::string& cdn, const std::string& key, const std::string& persistentDir = "") const {
    return {ChildPath(), "--persistent-dir", persistentDir.empty() ? persistent.str() : persistentDir, "--packaged-dir", packaged.str(), "--cdn", cdn,
            "--public-key", key, "--processors", "4"};
  }
  // With the campaign's public key unless `key` names another ("" runs unverified).
  ChildRun Run(const std::string& cdn, std::chrono::milliseconds killAfter, std::optional<std::string> key = {}) {
    ChildRun run = RunChild(Args(cdn, key.value_or(publicKey)), work / "child.log", killAfter);
    Record();
    return run;
  }
  void Record() {
    ++runs;
    const CacheVerdict verdict = Inspect(persistent.path() / "AB", packaged.path() / "AB", lists);
    corruptedCaches += verdict.corruptedEntries > 0;
    unverifiedFiles += verdict.unverifiedFiles;
    for (const std::string& finding : verdict.findings) ADD_FAILURE() << "run " << runs << ": " << finding;
  }
  // The update is complete: the index covers the served list and every file is verified.
  void ExpectComplete(fs::path cacheAb = {}) {
    if (cacheAb.empty()) cacheAb = persistent.path() / "AB";
    const auto served = *FileList::ParseServerList(Read(nextOut / "server/StreamingAssets/AB/files.txt"));
    EXPECT_TRUE(FileList::Changed(served, FileList::ParseIndex(Read(cacheAb / "files.txt"))).empty());
    for (const FileEntry& e : served) {
      if (base.count(e.name) && base.at(e.name) == next.at(e.name)) continue;  // served from the package
      EXPECT_EQ(CacheRepair::DigestOf((cacheAb / e.name).string()), e.hash) << e.name;
    }
  }

  TempDir work, persistent, packaged;
  NginxServer nginx;
  Files base, next;
  fs::path baseOut, nextOut;
  std::map<std::string, std::set<std::string>> lists;
  std::string publicKey;
  int runs = 0, corruptedCaches = 0, unverifiedFiles = 0;
  std::mt19937 random{std::random_device{}()};
};

TEST_F(UpgradeCampaign, KilledAtRandomPointsTheNextStartFinishes) {
  for (int round = 0; round < KillRounds(); ++round) {
    Run(nginx.Url(""), std::chrono::milliseconds(30 + random() % 400));
  }
  ChildRun last = Run(nginx.Url(""), std::chrono::milliseconds(0));
  EXPECT_EQ(last.exitCode, 0) << last.log;
  ExpectComplete();
}

TEST_F(UpgradeCampaign, AServerThatDropsCorruptsAndTruncatesNeverBreaksTheCache) {
  FaultyServer server(nginx.Root());
  server.faultPercent = 40;
  for (int round = 0; round < std::max(2, KillRounds() / 2); ++round) {
    Run(server.Url(), std::chrono::milliseconds(100 + random() % 600));
  }
  server.faultPercent = 0;
  ChildRun last = Run(server.Url(), std::chrono::milliseconds(0));
  EXPECT_EQ(last.exitCode, 0) << last.log;
  ExpectComplete();
}

TEST_F(UpgradeCampaign, ForgedListsRollbacksAndTraversalNamesChangeNothing) {
  const fs::path ab = nginx.Root() / "StreamingAssets/AB";
  const std::string list = Read(ab / "files.txt"), listSig = Read(ab / "files.txt.sig");
  ChildRun run;

  // Re-signed by another key, a missing signature, a tampered list.
  const std::string otherKey = UpdateContent::Keygen(work / "other.pem");
  run = Run(nginx.Url(""), std::chrono::milliseconds(1500), otherKey);
  EXPECT_NE(run.log.find("Signature check failed"), std::string::npos);
  fs::remove(ab / "files.txt.sig");
  run = Run(nginx.Url(""), std::chrono::milliseconds(1500));
  EXPECT_NE(run.log.find("signature missing"), std::string::npos);
  CacheFiles::Replace((ab / "files.txt.sig").string(), listSig, nullptr);
  CacheFiles::Replace((ab / "files.txt").string(), list + "../../../escape.ab|0123456789abcdef0123456789abcdef|10\r\n", nullptr);
  run = Run(nginx.Url(""), std::chrono::milliseconds(1500));
  EXPECT_NE(run.log.find("Signature check failed"), std::string::npos);
  // Unsigned, with a traversal name: the list is refused as a whole.
  run = Run(nginx.Url(""), std::chrono::milliseconds(1500), std::string());
  EXPECT_NE(run.log.find("not a file list"), std::string::npos) << run.log;
  EXPECT_FALSE(fs::exists(persistent.path() / "escape.ab"));
  EXPECT_FALSE(fs::exists(work.path() / "escape.ab"));
  for (const auto& [name, bytes] : next) {
    const fs::path cached = persistent.path() / "AB" / name;
    if (base.count(name) && fs::exists(cached)) {
      EXPECT_EQ(Read(cached), base.at(name)) << name;  // the packaged copy, nothing newer
    } else if (base.count(name) == 0) {
      EXPECT_FALSE(fs::exists(cached)) << name;
    }
  }

  // A rolled-back server version is no update.
  const fs::path rolled = UpdateContent::Publish(work / "old", base, "1.0.3", work / "key.pem");
  UpdateContent::Serve(rolled, nginx.Root());
  run = Run(nginx.Url(""), std::chrono::milliseconds(0));
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.log.find("Download url: "), std::string::npos);
}

TEST_F(UpgradeCampaign, AFullDiskWaitsOrRetriesAndNeverRecordsAFailedWrite) {
  const fs::path mount = work.path() / "small";
  fs::create_directories(mount);
  if (std::system(("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " + mount.string() + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (unshare -rm and mount -t tmpfs refused): full-disk case skipped";
  }
  const fs::path saved = work.path() / "saved";
  const fs::path logPath = work.path() / "child.log";
  // The updater with its persistent directory on a fresh tmpfs of `size`; `during` runs beside it
  // in the same namespace; the cache is copied out before the namespace goes.
  auto runOnTmpfs = [&](const std::string& size, const std::string& during) {
    fs::remove_all(saved);
    fs::create_directories(saved);
    std::string args;
    for (const std::string& a : Args(nginx.Url(""), publicKey, mount.string())) args += " '" + a + "'";
    const std::string script = "mount -t tmpfs -o size=" + size + " tmpfs " + mount.string() + " && (timeout -s KILL 8" +
                               args + " > " + logPath.string() + " 2>&1 & " + during + " wait); cp -a " +
                               (mount / "AB").string() + " " + saved.string() + "/";
    std::system(("unshare -rm sh -c \"" + script + "\"").c_str());
    ++runs;
    const CacheVerdict verdict = Inspect(saved / "AB", packaged.path() / "AB", lists);
    corruptedCaches += verdict.corruptedEntries > 0;
    unverifiedFiles += verdict.unverifiedFiles;
    for (const std::string& finding : verdict.findings) ADD_FAILURE() << finding;
    return Read(logPath);
  };

  // Too small for the update: said so, checked again later, nothing half-written.
  std::string log = runOnTmpfs("256k", "");
  EXPECT_NE(log.find("Not enough free space for the update"), std::string::npos) << log;
  EXPECT_EQ(log.find("Download url: "), std::string::npos);

  // Room at the start, then the disk fills up mid-download and frees again: failed writes are
  // retried and the update completes.
  log = runOnTmpfs("16m", "sleep 0.25; head -c 16m /dev/zero > " + (mount / "filler").string() +
                              " 2>/dev/null; sleep 1.5; rm -f " + (mount / "filler").string() + ";");
  EXPECT_NE(log.find("check result 1"), std::string::npos) << log;
  ExpectComplete(saved / "AB");
}

}  // namespace
}  // namespace crisp::testing
