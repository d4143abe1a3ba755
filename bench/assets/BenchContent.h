// Content for the asset benchmarks: bundles written by the content tool's writer into a packaged
// directory, and one engine with the asset service over them.
#pragma once

#include <string>
#include <vector>

#include "Library/Core/SysAsset.h"
#include "platform/core/Engine.h"

namespace crisp::bench {

struct BenchBundles {
  std::string packagedDir;            // holds AB/ and Resources/Core/SysAsset.json
  std::vector<std::string> files;     // bundle files
  std::vector<std::string> paths;     // every asset path, bundle by bundle
  int assetsPerBundle = 0;
};

// `bundles` bundles of `assetsPerBundle` text assets of `assetBytes` bytes each, made once per process.
const BenchBundles& MakeBenchBundles(int bundles, int assetsPerBundle, int assetBytes);

// The engine (manual clock) with SysAsset over `content`; made once per process.
platform::Engine& AssetBenchEngine(const BenchBundles& content);
void StepFrame(double dt = 1.0 / 60.0);

}  // namespace crisp::bench
