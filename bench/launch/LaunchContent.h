// The content the launch benchmarks run against, made with this build's own tools the way the
// demo makes it: the demo's content folder, the framework's ABI descriptors, the demo game module
// packed as LZMA, and filler folders so that the manifest lists 100 bundles (about 4 MB of assets,
// half text, half noise). Built twice and signed with a fresh key: version 1.0.1 with everything,
// and 1.0.0 with one placeholder asset only, so a cold start downloads the whole content.
#pragma once

#include <filesystem>
#include <string>

namespace crisp::bench {

inline constexpr int ManifestBundles = 100;

struct LaunchTools {
  std::string app;      // the application, "crisp"
  std::string content;  // crisp-content
  std::string pack;     // crisp-pack
  std::string serve;    // crisp-serve
  std::filesystem::path packagedTemplate;  // the packaged data beside the application
  std::filesystem::path demoContent;       // demo/content
};

struct LaunchContent {
  std::filesystem::path full;         // build output of 1.0.1: "server/" and "packaged/AB"
  std::filesystem::path placeholder;  // build output of 1.0.0
  std::filesystem::path packedModule;  // the module in the LZMA file format
  std::string moduleAsset;             // its asset path
  std::string publicKey;
  int bundles = 0;  // bundles the full manifest lists
};

// Makes the content under `work`; throws with the tool's output when a step fails.
LaunchContent MakeLaunchContent(const LaunchTools& tools, const std::filesystem::path& work, const std::string& module);

// A packaged data directory at `dir`: the application's packaged data with the start scene's
// splash removed (a splash shows for a fixed time, which is not the launch's work), the "AB" of
// build output `installed`, and the update manager pointed at `cdn` with the content key.
void MakePackagedData(const LaunchTools& tools, const LaunchContent& content, const std::filesystem::path& installed,
                      const std::string& cdn, const std::filesystem::path& dir);

}  // namespace crisp::bench
