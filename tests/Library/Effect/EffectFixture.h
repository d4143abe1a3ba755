// A live engine with the asset service over bundles of effect templates made by the real content
// tool, and the effect services cloned from their packaged templates.
//
//   Assets/Content/Effects/Spark.prefab   a one-second burst of 10 particles (lifetime 2), with
//       "Spin" (an Animation turning z by 360° a second), "Glow" (an Animator moving x 0 → 10 a
//       second), "Tail" (a TrailRenderer) and parts "Lod0", "Lod2", "Lod3" (EffectLOD levels)
//   Assets/Content/Effects/Smoke.prefab   a looping emitter of 20 particles a second
//   Assets/Content/UIEffects/Star.prefab  a burst of 12 particles, and 3 more from its child "Sub"
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Library/Core/SysAsset.h"
#include "Library/Effect/SysEffect.h"
#include "Library/Effect/SysUIEffect.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/PathKit.h"
#include "common/AssetContent.h"
#include "common/EngineFixture.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"

namespace crisp::testing {

inline const std::string kSpark = "Assets/Content/Effects/Spark.prefab";
inline const std::string kSmoke = "Assets/Content/Effects/Smoke.prefab";
inline const std::string kStar = "Assets/Content/UIEffects/Star.prefab";
inline const std::string kMissing = "Assets/Content/Effects/Missing.prefab";

void WriteEffectContent(const ContentFolder& content);

class EffectFixture : public EngineFixture {
 public:
  static void SetUpTestSuite() {
    shared = new TempDir();
    content = new ContentFolder(*shared / "content");
    WriteEffectContent(*content);
    BundleContent(CRISP_CONTENT_TOOL, content->root(), *shared / "AB");
  }
  static void TearDownTestSuite() {
    delete content;
    delete shared;
  }

 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterFrameworkTypes();
    packaged = dir / "packaged";
    std::filesystem::create_directories(dir / "persistent");
    std::filesystem::create_directories(packaged);
    std::filesystem::copy(*shared / "AB", packaged + "/AB", std::filesystem::copy_options::recursive);
    WriteSysAssetTemplate(packaged, 60);
    WriteServiceTemplate("SysEffect", ServiceExpire());
    WriteServiceTemplate("SysUIEffect", ServiceExpire());
    platform::Application::OverridePackagedDataPath(packaged);
    platform::Resources::OverrideRoot(packaged + "/Resources");
    PathKit::persistentDataPath = dir / "persistent";
    platform::Application::SetPlaying(true);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform::Application::SetPlaying(false);
  }
  virtual float ServiceExpire() const { return 30; }

  void WriteServiceTemplate(const std::string& type, float expire) {
    std::filesystem::create_directories(packaged + "/Resources/Core");
    const nlohmann::json document = {{"name", type},
                                     {"components", {{{"type", type}, {"fields", {{"expire", expire}}}}}}};
    std::ofstream(packaged + "/Resources/Core/" + type + ".json") << document.dump();
  }
  // Steps short frames until `done` (templates load on worker threads), failing the test when it
  // never happens.
  void StepUntilDone(const std::function<bool()>& done) { ASSERT_TRUE(StepUntil(done, 1e-4)) << "gave up waiting"; }

  static inline TempDir* shared = nullptr;
  static inline ContentFolder* content = nullptr;
  TempDir dir;
  std::string packaged;
};

}  // namespace crisp::testing
