/*
 * Builds a temporary packaged directory of bundles and one engine that reads from it, shared by
 * the benchmarks of a process. Both are made on the first call and kept in function statics, so
 * the arguments of later calls have no effect. AssetBenchEngine must have run before StepFrame,
 * which needs its clock and engine.
 */
#include "BenchContent.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Library/FrameworkTypes.h"
#include "Library/Kit/PathKit.h"
#include "platform/app/Application.h"
#include "platform/assets/BundleWriter.h"
#include "platform/core/Clock.h"
#include "platform/log/Debug.h"

namespace crisp::bench {

namespace {
// Not owned: points at the clock handed to the engine, and is null until AssetBenchEngine has run.
platform::ManualClock* gClock = nullptr;
}

const BenchBundles& MakeBenchBundles(int bundles, int assetsPerBundle, int assetBytes) {
  static BenchBundles content;
  if (!content.files.empty()) return content;
  content.packagedDir = "/tmp/crisp-bench-assets-" + std::to_string(getpid());
  std::filesystem::create_directories(content.packagedDir + "/AB");
  std::filesystem::create_directories(content.packagedDir + "/Resources/Core");
  std::ofstream(content.packagedDir + "/Resources/Core/SysAsset.json")
      << R"({"name":"SysAsset","components":[{"type":"SysAsset","fields":{"expire":60}}]})";
  content.assetsPerBundle = assetsPerBundle;
  for (int b = 0; b < bundles; ++b) {
    std::vector<platform::BundleEntry> entries;
    const std::string dir = "Assets/Content/Bench/Dir" + std::to_string(b);
    for (int a = 0; a < assetsPerBundle; ++a) {
      std::string bytes(size_t(assetBytes), 'a');
      // The pattern shifts with asset and bundle: byte 4 of asset 2 in bundle 3 is (28 + 2 + 3) %
      // 26 = 7, an 'h'.
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + (i * 7 + size_t(a) + size_t(b)) % 26);
      const std::string path = dir + "/Asset" + std::to_string(a) + ".bytes";
      entries.push_back({path, std::move(bytes)});
      content.paths.push_back(path);
    }
    const std::string file = content.packagedDir + "/AB/" + SysAsset::ComputePathHash(dir + "/x");
    std::string error;
    if (!platform::WriteBundle(file, SysAsset::ABPadding, entries, &error)) std::abort();
    content.files.push_back(file);
  }
  // Registered after the static content was constructed, so at exit it runs before content is
  // destroyed and can still read the path.
  std::atexit([] { std::filesystem::remove_all(content.packagedDir); });
  return content;
}

platform::Engine& AssetBenchEngine(const BenchBundles& content) {
  static platform::Engine* engine = [&] {
    platform::Debug::SetConsoleEnabled(false);
    auto clock = std::make_unique<platform::ManualClock>(1.0);
    // The pointer is taken before the move below, which leaves the unique_ptr empty.
    gClock = clock.get();
    auto* made = new platform::Engine(std::move(clock));
    RegisterFrameworkTypes();
    platform::Application::OverridePackagedDataPath(content.packagedDir);
    PathKit::persistentDataPath = content.packagedDir + "/persistent";
    platform::Application::SetPlaying(true);
    SysAsset::Instance();
    return made;
  }();
  return *engine;
}

// Clock and engine advance by the same dt, so frame time does not depend on real time.
void StepFrame(double dt) {
  gClock->Advance(dt);
  platform::Engine::Current()->Step(dt);
}

}  // namespace crisp::bench
