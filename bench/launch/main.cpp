// The launch benchmarks (bench/run launch). The application of this build runs against content
// made by this build's tools (LaunchContent.h), served by crisp-serve on loopback:
//   warm_launch          packaged content current (1.0.1, as on the server): version check,
//                        manifest of 100 bundles, descriptors, module, entry template; ms and peak RSS
//   cold_launch          packaged placeholder 1.0.0 and a fresh persistent directory: the whole
//                        content downloaded and verified first; ms and peak RSS
//   warm_after_download  the persistent directory of a cold launch started again
//   module_load_vs_dlopen  the module loaded from its packed bytes as the launcher does, against a
//                        plain dlopen of the same library file (ModuleLoad.h), with each step's share
// Each figure is the median of several runs (--runs N sets them all).
//
//   bench_launch --module PATH/libDemoGame.so [--runs N] [--work DIR]
// (bench/launch/run.sh builds the module). --work keeps the content, packaged data and persistent
// directories in DIR for a closer look (the application's logs, profiles of single launches).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <exception>
#include <string>
#include <vector>

#include "Library/Core/SysAsset.h"
#include "common/TempDir.h"
#include "launch/ChildProcess.h"
#include "launch/LaunchContent.h"
#include "launch/LaunchRun.h"
#include "launch/Median.h"
#include "launch/ModuleLoad.h"

namespace crisp::bench {

namespace fs = std::filesystem;

namespace {

constexpr double WarmGoalMs = 100;
constexpr double WarmGoalMb = 40;

struct Options {
  std::string module;
  std::string work;  // empty: a temporary directory
  int warmRuns = 11;
  int coldRuns = 7;
  int moduleRuns = 15;
};

LaunchTools ThisBuildsTools() {
  const fs::path bin = CRISP_BIN_DIR;
  return {(bin / "crisp").string(),          (bin / "crisp-content").string(), (bin / "crisp-pack").string(),
          (bin / "crisp-serve").string(),    bin / "packaged",
          fs::path(CRISP_SOURCE_DIR) / "demo" / "content"};
}

// crisp-serve on a free loopback port; its address once it listens.
std::string StartServer(ChildProcess& server) {
  const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(20);
  while (auto line = server.ReadLine(deadline)) {
    const auto at = line->find(" at http://");
    if (line->rfind("serving ", 0) == 0 && at != std::string::npos) return line->substr(at + 4);
  }
  throw std::runtime_error("the content server did not start");
}

struct Series {
  std::vector<double> ms, mainMs, peakMb;
  void Add(const LaunchFigures& f) {
    ms.push_back(f.ms);
    mainMs.push_back(f.mainMs);
    peakMb.push_back(double(f.peakResidentKb) / 1024.0);
  }
  void Print(const char* metric) const {
    const auto [low, high] = std::minmax_element(ms.begin(), ms.end());
    std::printf("LAUNCH %s ms %.1f peak_rss_mb %.1f main_ms %.1f (median of %zu runs; ms from %.1f to %.1f)\n", metric,
                Median(ms), Median(peakMb), Median(mainMs), ms.size(), *low, *high);
  }
};

std::uint64_t BytesUnder(const fs::path& dir) {
  std::uint64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

int Run(const Options& options, const std::string& self) {
  const LaunchTools tools = ThisBuildsTools();
  std::optional<testing::TempDir> temporary;
  if (options.work.empty()) temporary.emplace();
  const fs::path workPath = options.work.empty() ? temporary->path() : fs::absolute(options.work);
  fs::create_directories(workPath);
  std::printf("making the launch content with this build's tools in %s\n", workPath.c_str());
  std::fflush(stdout);
  const LaunchContent content = MakeLaunchContent(tools, workPath, options.module);
  std::printf("content: %d bundles in the manifest, %.2f MB packed on the server\n", content.bundles,
              double(BytesUnder(content.full / "server")) / 1e6);

  ChildProcess server(tools.serve, {(content.full / "server").string(), "--port", "0"}, (workPath / "serve.log").string());
  const std::string cdn = StartServer(server);
  const fs::path packagedWarm = workPath / "packaged-warm";
  const fs::path packagedCold = workPath / "packaged-cold";
  MakePackagedData(tools, content, content.full, cdn, packagedWarm);
  MakePackagedData(tools, content, content.placeholder, cdn, packagedCold);
  std::printf("content server at %s\n", cdn.c_str());
  std::fflush(stdout);

  fs::remove_all(workPath / "persistent-warm");
  // One launch first, unmeasured: the files and the libraries come into the page cache.
  RunLaunch(tools.app, workPath / "persistent-first", packagedWarm);
  Series warm, cold, again;
  for (int run = 0; run < options.warmRuns; ++run)
    warm.Add(RunLaunch(tools.app, workPath / "persistent-warm", packagedWarm));
  for (int run = 0; run < options.coldRuns; ++run) {
    const fs::path persistent = workPath / ("persistent-cold-" + std::to_string(run));
    fs::remove_all(persistent);
    cold.Add(RunLaunch(tools.app, persistent, packagedCold));
    again.Add(RunLaunch(tools.app, persistent, packagedCold));
  }
  warm.Print("warm_launch");
  const double warmMs = Median(warm.ms), warmMb = Median(warm.peakMb);
  std::printf("warm_launch goal: under %.0f ms and %.0f MB: %s\n", WarmGoalMs, WarmGoalMb,
              warmMs < WarmGoalMs && warmMb < WarmGoalMb ? "met" : "MISSED");
  cold.Print("cold_launch");
  std::printf("cold_launch downloaded %.2f MB into the cache\n",
              double(BytesUnder(workPath / "persistent-cold-0" / "AB")) / 1e6);
  again.Print("warm_after_download");

  const ModuleLoadFiles files{content.packedModule.string(),
                              (content.full / "packaged" / "AB" / SysAsset::ComputePathHash(content.moduleAsset)).string(),
                              options.module};
  const auto module = MeasureModuleLoad(self, files, options.moduleRuns, (workPath / "module-children.log").string());
  const double total = module.at("total");
  std::printf("MODULE module_load_ms %.3f dlopen_ms %.3f (median of %d runs each)\n", total * 1e3,
              module.at("dlopen") * 1e3, options.moduleRuns);
  double steps = 0;
  for (const char* step : {"read", "digest", "decode", "check", "memfd", "loader", "registration"}) steps += module.at(step);
  std::printf("MODULE share");
  for (const char* step : {"read", "digest", "decode", "check", "memfd", "loader", "registration"})
    std::printf(" %s %.3f", step, module.at(step) / steps);
  std::printf("\n");
  std::printf("RATIO module_load_vs_dlopen %.3f\n", total / module.at("dlopen"));
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: bench_launch --module LIBRARY [--runs N] [--work DIR]\n");
  return 2;
}

}  // namespace

}  // namespace crisp::bench

int main(int argc, char** argv) {
  using namespace crisp::bench;
  if (argc == 4 && std::strcmp(argv[1], "--module-load-child") == 0) return RunModuleLoadChild({argv[2], argv[3], ""});
  if (argc == 3 && std::strcmp(argv[1], "--dlopen-child") == 0) return RunDlopenChild(argv[2]);
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--module" && i + 1 < argc) {
      options.module = argv[++i];
    } else if (arg == "--work" && i + 1 < argc) {
      options.work = argv[++i];
    } else if (arg == "--runs" && i + 1 < argc) {
      const int runs = std::atoi(argv[++i]);
      if (runs < 1) return Usage();
      options.warmRuns = options.coldRuns = options.moduleRuns = runs;
    } else {
      return Usage();
    }
  }
  if (options.module.empty()) return Usage();
  try {
    return Run(options, std::filesystem::read_symlink("/proc/self/exe").string());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench_launch: %s\n", failure.what());
    return 1;
  }
}
