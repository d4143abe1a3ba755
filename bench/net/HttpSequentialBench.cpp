// 1,000 small GETs to nginx on loopback one after another through SysHttp (frames stepped as fast
// as they come), against one curl process fetching the same 1,000 URLs over one connection.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <string>

#include "Library/Net/SysHttp.h"
#include "common/NginxServer.h"
#include "common/Ratio.h"
#include "common/TempDir.h"
#include "platform/core/Engine.h"

extern char** environ;

namespace {

constexpr int RequestCount = 1000;

struct Site {
  crisp::testing::NginxServer nginx;
  crisp::testing::TempDir temp;
  std::string curlConfig = temp / "urls.txt";

  Site() {
    std::ofstream config(curlConfig);
    for (int i = 0; i < RequestCount; ++i) {
      std::string name = "/f" + std::to_string(i % 50) + ".txt";
      if (i < 50) nginx.WriteFile(name.substr(1), "small file number " + std::to_string(i) + "\n");
      config << "url = \"" << nginx.Url(name + "?n=" + std::to_string(i)) << "\"\noutput = \"/dev/null\"\n";
    }
  }
  std::string Url(int i) const { return nginx.Url("/f" + std::to_string(i % 50) + ".txt?n=" + std::to_string(i)); }
};

Site& SharedSite() {
  static Site site;
  return site;
}

void BM_SysHttpSequential(benchmark::State& state) {
  Site& site = SharedSite();
  crisp::platform::Engine engine;
  crisp::SysHttp* http = crisp::SysHttp::Instance();
  std::size_t bytes = 0;
  for (auto _ : state) {
    int finished = 0;
    for (int i = 0; i < RequestCount; ++i) {
      http->Get(site.Url(i), [&](crisp::platform::WebRequest& request) {
        bytes += request.data().size();
        ++finished;
      });
    }
    while (finished < RequestCount) engine.Step();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

void BM_CurlSequential(benchmark::State& state) {
  Site& site = SharedSite();
  std::string curl = "/usr/bin/curl", silent = "-s", configFlag = "-K", config = site.curlConfig;
  char* argv[] = {curl.data(), silent.data(), configFlag.data(), config.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = -1;
    if (posix_spawn(&pid, curl.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("curl could not be run");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RequestCount);
}

}  // namespace

BENCHMARK(BM_SysHttpSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static const crisp::bench::Comparing kHttp{"http_sequential_vs_curl", "BM_SysHttpSequential/iterations:5/real_time",
                                           "BM_CurlSequential/iterations:5/real_time"};
