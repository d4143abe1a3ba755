// An engine, a fresh persistent and packaged directory, nginx serving the content tool's output,
// and one MgrUpgrade on its own scene object, for tests of the whole update flow.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "Internal/CheckUpdateResult.h"
#include "Internal/FileEntry.h"
#include "Internal/InternalTypes.h"
#include "Internal/MgrUpgrade.h"
#include "Internal/UpdateLocations.h"
#include "Library/Kit/PathKit.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/NginxServer.h"
#include "common/TempDir.h"
#include "common/UpdateContent.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"

namespace crisp::testing {

using Files = std::map<std::string, std::string>;

// Tests publish content into a work folder, install its packaged part, serve its server part, and
// then run Check and Download, which step the engine's frames until the callback fires. Results
// are read back from the cache directory, the captured log and the component's counters.
class UpgradeFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterInternalTypes();
    // Both directories are set before the component is created, so whatever it reads while
    // starting already points into this test's temporary folders.
    PathKit::persistentDataPath = persistent.str();
    platform::Application::OverridePackagedDataPath(packaged.str());
    auto* object = platform::GameObject::Create("MgrUpgrade");
    upgrade = object->AddComponent<MgrUpgrade>();
    upgrade->cdn = nginx.Url("");
    // Short delays let a test that provokes failures see several retries within the stepping
    // bound.
    upgrade->retryDelayMin = 0.05f;
    upgrade->retryDelayMax = 0.2f;
    upgrade->requestTimeout = 5;
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const std::string& text : log.Texts()) std::fprintf(stderr, "log: %s\n", text.c_str());
    }
    EngineFixture::TearDown();
    // The path is static and would otherwise carry this test's directory into the next one.
    PathKit::persistentDataPath.clear();
  }

  // Publishes `files` under `version` into a fresh folder; the output folder.
  std::filesystem::path Publish(const Files& files, const std::string& version, const std::string& key = "") {
    // The counter gives each call its own folder (p1, p2 and so on), so an earlier publication
    // stays intact and can be served again later.
    return UpdateContent::Publish(work / ("p" + std::to_string(++published)), files, version, key);
  }
  void Serve(const std::filesystem::path& out) { UpdateContent::Serve(out, nginx.Root()); }
  void Install(const std::filesystem::path& out) { UpdateContent::Install(out, packaged.path()); }

  std::optional<CheckUpdateResult> Check() {
    std::optional<CheckUpdateResult> result;
    upgrade->StartCoroutine(upgrade->CheckUpdateInternal([&](CheckUpdateResult r) { result = r; }));
    // A check that misses the bound fails the test here, whereas Download leaves that judgement to
    // its caller.
    EXPECT_TRUE(StepUntil([&] { return result.has_value(); }, 0.05));
    return result;
  }
  // The download's result, nothing when it did not end within the bound.
  std::optional<bool> Download() {
    std::optional<bool> result;
    upgrade->DownloadFileList([&](bool ok) { result = ok; });
    StepUntil([&] { return result.has_value(); }, 0.05);
    return result;
  }

  std::string CachePath(const std::string& name) const { return (persistent.path() / "AB" / name).string(); }
  // A file that does not exist reads as an empty string, so a test that must tell the two apart
  // also asks fs::exists.
  std::string Cached(const std::string& name) const {
    std::ifstream in(CachePath(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<FileEntry> Index() const { return FileList::ParseIndex(Cached("files.txt")); }
  // Names under the cache that are work in progress.
  std::vector<std::string> Temporaries() const {
    // Searches the whole persistent directory, not just AB, and returns bare file names without
    // their folders.
    std::vector<std::string> found;
    for (auto& e : std::filesystem::recursive_directory_iterator(persistent.path())) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && UpdateFileNames::IsTemporary(name)) found.push_back(name);
    }
    return found;
  }
  // An empty name gives the served AB directory itself.
  std::filesystem::path ServerFile(const std::string& name) const { return nginx.Root() / "StreamingAssets/AB" / name; }

  NginxServer nginx;
  TempDir persistent, packaged, work;
  LogCapture log;
  // Created in SetUp and held by its scene object, so it must not be used once that object is
  // destroyed.
  MgrUpgrade* upgrade = nullptr;
  int published = 0;
};

}  // namespace crisp::testing
