// update_500_vs_pipeline: the whole update of 500 LZMA-packed bundles (250 MB unpacked) from nginx
// on loopback through MgrUpgrade with N parallel batches, against the peer pipeline on the same
// files with the same parallelism: `aria2c -j N` downloads, then `xz -d` and `md5sum` over N
// processes. Also reported: our MB/s and its share of N times the one-thread decode-and-verify rate.
// resume_after_kill: the updater (this program, started again as a child) is killed with SIGKILL
// at half the files; the bytes the next run fetches again, against the bytes of the files verified
// since the last index write (what the index alone would make it fetch again).
// N: $CRISP_BENCH_N, else the processor count up to 8.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "Internal/CacheFiles.h"
#include "Internal/FileFetch.h"
#include "Internal/InternalTypes.h"
#include "Internal/MgrUpgrade.h"
#include "Library/Kit/Digest.h"
#include "Library/Kit/LzmaFormat.h"
#include "Library/Kit/PathKit.h"
#include "UpdateContent.h"
#include "common/NginxServer.h"
#include "common/Ratio.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"

namespace crisp::bench {

namespace fs = std::filesystem;

namespace {

fs::path SelfPath() {
  std::error_code code;
  return fs::read_symlink("/proc/self/exe", code);
}

int Parallelism() {
  if (const char* text = std::getenv("CRISP_BENCH_N")) return std::max(1, std::atoi(text));
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

struct Site {
  testing::NginxServer nginx;
  testing::TempDir temp;
  const UpdateSet& set = BenchmarkSet(SelfPath().parent_path().parent_path() / "bench-data/update-500");
  int n = Parallelism();
  Site() { fs::create_directory_symlink(set.serverRoot / "StreamingAssets", nginx.Root() / "StreamingAssets"); }
};

Site& SharedSite() {
  static Site site;
  return site;
}

// One update into `persistent` on a real clock, frames as fast as they come. Returns false when
// it did not complete.
bool RunUpdate(const std::string& cdn, const fs::path& persistent, const fs::path& packaged, int n,
               std::int64_t* received = nullptr) {
  platform::Debug::SetConsoleEnabled(false);
  // An installed package of the same application version with no bundles of its own.
  if (!fs::exists(packaged / "AB/version.txt")) {
    CacheFiles::Replace((packaged / "AB/version.txt").string(), R"({"major":1,"minor":0,"patch":0,"build":1,"revision":0,"time":""})", nullptr);
    CacheFiles::Replace((packaged / "AB/files.txt").string(), "", nullptr);
    CacheFiles::Replace((packaged / "AB/sign.txt").string(), "bench package", nullptr);
  }
  PathKit::persistentDataPath = persistent.string();
  platform::Application::OverridePackagedDataPath(packaged.string());
  platform::Engine engine;
  RegisterInternalTypes();
  auto* upgrade = platform::GameObject::Create("MgrUpgrade")->AddComponent<MgrUpgrade>();
  upgrade->cdn = cdn;
  upgrade->processorCount = n;
  std::optional<CheckUpdateResult> check;
  upgrade->CheckUpdate([&](CheckUpdateResult r) { check = r; });
  while (!check) engine.Step();
  std::optional<bool> done;
  if (*check == CheckUpdateResult::AssetsUpdate) upgrade->DownloadFileList([&](bool ok) { done = ok; });
  while (check == CheckUpdateResult::AssetsUpdate && !done) engine.Step();
  if (received) *received = upgrade->receivedBytes();
  platform::Debug::SetConsoleEnabled(true);
  return done.value_or(false) && upgrade->count() == static_cast<int>(upgrade->files());
}

void BM_UpdateOurs(benchmark::State& state) {
  Site& site = SharedSite();
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempDir persistent, packaged;
    state.ResumeTiming();
    if (!RunUpdate(site.nginx.Url(""), persistent.path(), packaged.path(), site.n)) {
      state.SkipWithError("the update did not complete");
      return;
    }
  }
  state.counters["MB/s"] = benchmark::Counter(double(site.set.unpackedBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["N"] = site.n;
}

void BM_UpdatePipeline(benchmark::State& state) {
  Site& site = SharedSite();
  const int n = site.n;
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempDir out;
    std::ofstream urls(out / "urls.txt");
    std::ofstream sums(out / "sums.txt");
    for (const FileEntry& e : site.set.entries) {
      urls << site.nginx.Url("/StreamingAssets/AB/" + e.name + ".zip") << "\n";
      sums << e.hash << "  " << e.name << "\n";
    }
    urls.close();
    sums.close();
    const std::string jobs = std::to_string(n);
    std::ofstream(out / "pipeline.sh")
        << "set -e\ncd '" << out.str() << "'\n"
        << "aria2c -q -j " << jobs << " -x 1 --allow-overwrite=true -d . -i urls.txt\n"
        << "ls *.zip | xargs -P " << jobs << " -n 16 sh -c 'for f; do xz --format=lzma -dc \"$f\" > \"${f%.zip}\" && rm \"$f\"; done' sh\n"
        << "split -n l/" << jobs << " sums.txt part.\n"
        << "ls part.* | xargs -P " << jobs << " -n 1 md5sum --quiet -c\n";
    state.ResumeTiming();
    if (std::system(("bash '" + (out / "pipeline.sh") + "'").c_str()) != 0) {
      state.SkipWithError("the peer pipeline failed (aria2c, xz or md5sum)");
      return;
    }
  }
  state.counters["MB/s"] = benchmark::Counter(double(site.set.unpackedBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// One thread doing what a batch does after each transfer, with the same code: a complete packed
// file in place (the transfer is skipped after its HEAD request), unpacked, digested, flushed and
// renamed into place.
void BM_DecodeVerifyOneThread(benchmark::State& state) {
  Site& site = SharedSite();
  const fs::path ab = site.set.serverRoot / "StreamingAssets/AB";
  testing::TempDir out;
  platform::Debug::SetConsoleEnabled(false);
  for (auto _ : state) {
    for (const FileEntry& e : site.set.entries) {
      const std::string final = out / e.name;
      fs::remove(final);
      fs::copy_file(ab / (e.name + ".zip"), final + ".zip", fs::copy_options::overwrite_existing);
      FileFetch fetch({e, site.nginx.Url("/StreamingAssets/AB/" + e.name + ".zip"), final});
      const FetchResult result = FileFetch::Run(fetch.job(), fetch.downloadPath(), fetch.unpackPath());
      if (result.outcome != FetchOutcome::Verified || result.receivedBytes != 0) {
        platform::Debug::SetConsoleEnabled(true);
        state.SkipWithError(("not verified in place: " + result.error).c_str());
        return;
      }
    }
  }
  platform::Debug::SetConsoleEnabled(true);
  state.counters["MB/s"] = benchmark::Counter(double(site.set.unpackedBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_UpdateOurs)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UpdatePipeline)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DecodeVerifyOneThread)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
const Comparing kUpdate{"update_500_vs_pipeline", "BM_UpdateOurs/iterations:2/real_time", "BM_UpdatePipeline/iterations:2/real_time"};

}  // namespace

// The child of resume_after_kill: one update, killed by the parent part way.
int RunUpdateChild(const std::string& cdn, const std::string& persistent, const std::string& packaged, int n) {
  return RunUpdate(cdn, persistent, packaged, n) ? 0 : 1;
}

// Prints the figures that are no timing comparison; run after the benchmarks.
void ReportResumeAfterKill(const std::map<std::string, double>& seconds) {
  Site& site = SharedSite();
  const auto ours = seconds.find("BM_UpdateOurs/iterations:2/real_time");
  const auto single = seconds.find("BM_DecodeVerifyOneThread/iterations:1/real_time");
  if (ours != seconds.end() && single != seconds.end()) {
    const double oursRate = double(site.set.unpackedBytes) / ours->second / 1e6;
    const double singleRate = double(site.set.unpackedBytes) / single->second / 1e6;
    std::printf("update_500 ours %.1f MB/s, one-thread decode-and-verify %.1f MB/s, N %d\n", oursRate, singleRate, site.n);
    std::printf("RATIO update_500_share_of_n_decode %.3f\n", oursRate / (site.n * singleRate));
  }

  testing::TempDir persistent, packaged;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(SelfPath().c_str(), SelfPath().c_str(), "--update-child", site.nginx.Url("").c_str(), persistent.str().c_str(),
            packaged.str().c_str(), std::to_string(site.n).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Kill at half the files: counted as final names in the cache.
  const fs::path ab = persistent.path() / "AB";
  const std::size_t half = site.set.entries.size() / 2;
  for (;;) {
    std::size_t verified = 0;
    std::error_code code;
    for (fs::directory_iterator it(ab, code), end; !code && it != end; it.increment(code)) {
      verified += it->path().extension() == ".ab";
    }
    int status = 0;
    if (verified >= half || ::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);

  const auto index = FileList::ParseIndex(CacheFiles::Read((ab / "files.txt").string()).value_or(""));
  std::set<std::string> indexed;
  for (const FileEntry& e : index) indexed.insert(e.name);
  // Bytes a perfect resume still has to fetch: what no earlier transfer brought (a partial
  // packed file counts with its prefix); the rest of what the next run receives was fetched again.
  const fs::path server = site.set.serverRoot / "StreamingAssets/AB";
  std::int64_t sinceIndex = 0;
  std::int64_t neverFetched = 0;
  for (const FileEntry& e : site.set.entries) {
    if (indexed.count(e.name)) continue;
    std::error_code code;
    const auto packedSize = static_cast<std::int64_t>(fs::file_size(server / (e.name + ".zip"), code));
    if (fs::exists(ab / e.name)) {
      sinceIndex += packedSize;
      continue;
    }
    const auto partial = fs::file_size(ab / (e.name + ".zip"), code);
    neverFetched += packedSize - (code ? 0 : static_cast<std::int64_t>(partial));
  }
  std::int64_t received = 0;
  const bool completed = RunUpdate(site.nginx.Url(""), persistent.path(), packaged.path(), site.n, &received);
  const std::int64_t refetched = received - neverFetched;
  std::printf("resume_after_kill: %zu files indexed at the kill; packed bytes of files verified since the last index write "
              "%.2f MB; fetched again %.2f MB (received %.2f MB, of which %.2f MB never fetched before)%s\n",
              index.size(), double(sinceIndex) / 1e6, double(refetched) / 1e6, double(received) / 1e6,
              double(neverFetched) / 1e6, completed ? "" : " (the resumed run did not complete)");
  if (sinceIndex > 0) std::printf("RATIO resume_after_kill %.3f\n", double(refetched) / double(sinceIndex));
  std::fflush(stdout);
}

}  // namespace crisp::bench
