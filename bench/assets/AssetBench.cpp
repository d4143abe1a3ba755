// The asset system against plain peers: a cached load against one map lookup, bundle reading
// against libzip directly, and 1,000 asynchronous requests.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "BenchContent.h"
#include "common/Ratio.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/TextAsset.h"

namespace crisp::bench {
namespace {

constexpr int kBundles = 100;
constexpr int kAssets = 20;
constexpr int kBytes = 4096;

const BenchBundles& Content() { return MakeBenchBundles(kBundles, kAssets, kBytes); }

void BM_LoadCachedAsset(benchmark::State& state) {
  AssetBenchEngine(Content());
  const std::string path = Content().paths[7];
  SysAsset* assets = SysAsset::Instance();
  if (!assets->LoadAsset(path)) state.SkipWithError("the asset does not load");
  for (auto _ : state) benchmark::DoNotOptimize(assets->LoadAsset(path));
}
BENCHMARK(BM_LoadCachedAsset);

void BM_UnorderedMapLookup(benchmark::State& state) {
  std::unordered_map<std::string, void*> map;
  for (const std::string& p : Content().paths) map.emplace(p, nullptr);
  const std::string path = Content().paths[7];
  for (auto _ : state) benchmark::DoNotOptimize(map.find(path));
}
BENCHMARK(BM_UnorderedMapLookup);
const Comparing kCached{"load_cached_vs_map", "BM_LoadCachedAsset", "BM_UnorderedMapLookup"};

void BM_BundleReadAll(benchmark::State& state) {
  AssetBenchEngine(Content());
  const auto* textType = platform::TypeRegistry::Instance().Find<platform::TextAsset>();
  size_t bytes = 0;
  for (auto _ : state) {
    for (int b = 0; b < kBundles; ++b) {
      platform::AssetBundle* bundle = platform::AssetBundle::LoadFromFile(Content().files[size_t(b)], SysAsset::ABPadding);
      for (int a = 0; a < kAssets; ++a) {
        auto* text = static_cast<platform::TextAsset*>(bundle->LoadAsset(Content().paths[size_t(b * kAssets + a)], textType));
        bytes += text->bytes().size();
      }
      bundle->Unload(true);
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_BundleReadAll)->Unit(benchmark::kMillisecond);

void BM_LibzipReadAll(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    for (int b = 0; b < kBundles; ++b) {
      zip_error_t error;
      zip_error_init(&error);
      zip_source_t* source = zip_source_file_create(Content().files[size_t(b)].c_str(), SysAsset::ABPadding, -1, &error);
      zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      for (int a = 0; a < kAssets; ++a) {
        const std::string& name = Content().paths[size_t(b * kAssets + a)];
        zip_stat_t stat;
        zip_stat(archive, name.c_str(), 0, &stat);
        std::string data(stat.size, '\0');
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        // Read as a libzip user does, until the end: there libzip checks the CRC-32, as our reader does.
        zip_uint64_t done = 0;
        for (zip_int64_t n; done < stat.size && (n = zip_fread(file, data.data() + done, stat.size - done)) > 0;)
          done += zip_uint64_t(n);
        char end = 0;
        if (zip_fread(file, &end, 1) != 0) state.SkipWithError("libzip read past the entry or found it corrupt");
        zip_fclose(file);
        bytes += data.size();
      }
      zip_discard(archive);
      zip_error_fini(&error);
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_LibzipReadAll)->Unit(benchmark::kMillisecond);
const Comparing kRead{"bundle_read_vs_libzip", "BM_BundleReadAll", "BM_LibzipReadAll"};

// 1,000 requests over the 100 bundles (10 per bundle, all three priorities), stepped frame by frame
// until every callback ran, with 1 ms between frames for the workers: frames taken and main-thread
// time per frame (the engine runs nothing but the asset service, so its frame time is the service's).
void BM_Async1000(benchmark::State& state) {
  AssetBenchEngine(Content());
  SysAsset* assets = SysAsset::Instance();
  double frames = 0, frameSeconds = 0;
  for (auto _ : state) {
    assets->UnloadUnusedBundles();  // every round starts from closed bundles
    int answered = 0;
    for (int i = 0; i < 1000; ++i) {
      const std::string& path = Content().paths[size_t((i % kBundles) * kAssets + (i / kBundles) % kAssets)];
      assets->LoadAssetAsync(path, [&](const AssetLoadResult& r) {
        answered += r.asset ? 1 : 1000000;
        if (!r.asset && std::getenv("BENCH_DEBUG")) std::fprintf(stderr, "no asset %s bundle %p\n", r.path.c_str(), (void*)r.bundle);
      }, i % 3);
    }
    int n = 0;
    while (answered < 1000 && n < 100000) {
      const auto start = std::chrono::steady_clock::now();
      StepFrame();
      frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++n;
      // The rest of a frame's budget: a real frame leaves the workers this much time (or more).
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (std::getenv("BENCH_DEBUG")) std::fprintf(stderr, "answered %d frames %d\n", answered, n);
    if (answered != 1000) state.SkipWithError("not every request was answered with its asset");
    frames += n;
  }
  state.counters["frames"] = frames / double(state.iterations());
  state.counters["ms_per_frame"] = 1000.0 * frameSeconds / frames;
  std::printf("async_1000: %.0f frames until every callback ran, %.4f ms main-thread time per frame\n",
              frames / double(state.iterations()), 1000.0 * frameSeconds / frames);
}
BENCHMARK(BM_Async1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace crisp::bench
