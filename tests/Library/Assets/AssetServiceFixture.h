// A live engine with the asset service over bundles the content tool made from the test content
// (common/AssetContent.h), in a packaged directory of its own and an empty persistent one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Library/Core/SysAsset.h"
#include "Library/Kit/PathKit.h"
#include "common/AssetContent.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"

namespace crisp::testing {

class AssetServiceFixture : public EngineFixture {
 public:
  // Background work finishes on worker threads while frames of the manual clock run back to back,
  // so many frames (and manual seconds) can pass before it lands: a long grace time keeps bundles
  // loaded meanwhile. Expiry tests set their own.
  static constexpr float Expire = 60.0f;

  static void SetUpTestSuite() {
    shared = new TempDir();
    content = new ContentFolder(*shared / "content");
    WriteAssetContent(*content);
    BundleContent(CRISP_CONTENT_TOOL, content->root(), *shared / "AB");
  }
  static void TearDownTestSuite() {
    delete content;
    delete shared;
  }

 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterAssetServiceTypes();
    packaged = dir / "packaged";
    persistent = dir / "persistent";
    std::filesystem::create_directories(persistent);
    std::filesystem::create_directories(packaged);
    std::filesystem::copy(*shared / "AB", packaged + "/AB", std::filesystem::copy_options::recursive);
    WriteSysAssetTemplate(packaged, Expire);
    platform::Application::OverridePackagedDataPath(packaged);
    PathKit::persistentDataPath = persistent;
    platform::Application::SetPlaying(true);
    assets = SysAsset::Instance();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform::Application::SetPlaying(false);
  }

  static std::string BundleOf(const std::string& path) { return SysAsset::ComputePathHash(path); }
  AssetBundleWrapper* Registered(const std::string& path) const { return assets->FindBundle(BundleOf(path)); }
  // Steps short frames until `done` (work on worker threads lands after many of them), failing the
  // test when it never happens.
  void StepUntilDone(const std::function<bool()>& done) { ASSERT_TRUE(StepUntil(done, 1e-4)) << "gave up waiting"; }

  static inline TempDir* shared = nullptr;
  static inline ContentFolder* content = nullptr;
  TempDir dir;
  std::string packaged, persistent;
  SysAsset* assets = nullptr;
};

}  // namespace crisp::testing
