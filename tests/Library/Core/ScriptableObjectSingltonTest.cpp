/*
 * Checks settings singletons that load their asset on first access through a replaceable loader.
 * The fixture's loader records each requested path in loaded_ and hands out a GameSettings, or
 * null when available_ is false. Tests read loaded_ to tell a cached access from a new load and a
 * refused access from a failed one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Library/Core/ScriptableObjectSinglton.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/reflect/Reflect.h"

using namespace crisp;
using platform::Reflect;

namespace {

class GameSettings : public ScriptableObjectSinglton<GameSettings> {
 public:
  int level = 0;
};
class UndeclaredSettings : public ScriptableObjectSinglton<UndeclaredSettings> {};
class OtherSettings : public ScriptableObjectSinglton<OtherSettings> {};

class ScriptableObjectSingltonTest : public crisp::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Reflect<GameSettings>("GameSettings").Attribute(ScriptableObjectSingltonAttribute("Assets/Content/Settings/Game.asset"));
    Reflect<OtherSettings>("OtherSettings").Attribute(ScriptableObjectSingltonAttribute("Assets/Content/Settings/Other.asset"));
    previous_ = MonoSingletonTemplates::SetSettingsAssetLoader([this](const std::string& path) -> platform::Object* {
      loaded_.push_back(path);
      if (!available_) return nullptr;
      auto* settings = platform::ScriptableObject::CreateInstance<GameSettings>();
      // Numbers the loads: the path is already pushed, so the first asset gets level 1 and the
      // second gets 2.
      settings->level = static_cast<int>(loaded_.size());
      return settings;
    });
  }
  void TearDown() override {
    MonoSingletonTemplates::SetSettingsAssetLoader(previous_);
    EngineFixture::TearDown();
  }
  bool available_ = true;
  std::vector<std::string> loaded_;
  SettingsAssetLoader previous_;
};

}  // namespace

TEST_F(ScriptableObjectSingltonTest, LoadsTheDeclaredAssetOnceAndAgainAfterItWasDestroyed) {
  GameSettings* settings = GameSettings::Instance();
  EXPECT_EQ(GameSettings::Instance(), settings);
  EXPECT_EQ(loaded_, (std::vector<std::string>{"Assets/Content/Settings/Game.asset"}));
  EXPECT_EQ(settings->level, 1);
  platform::Object::DestroyImmediate(settings);
  // Level 2 shows that the destroyed asset was not reused and the loader ran a second time.
  EXPECT_EQ(GameSettings::Instance()->level, 2);
}

TEST_F(ScriptableObjectSingltonTest, FailsWithoutDeclarationWhenTheAssetIsMissingOrOfAnotherTypeAndRetries) {
  EXPECT_THROW(UndeclaredSettings::Instance(), std::runtime_error);
  // Without a declaration there is no path to load, so the access fails before it reaches the
  // loader.
  EXPECT_TRUE(loaded_.empty());
  EXPECT_THROW(OtherSettings::Instance(), std::runtime_error);  // the loader hands a GameSettings
  available_ = false;
  crisp::testing::LogCapture capture;
  EXPECT_THROW(GameSettings::Instance(), std::runtime_error);
  available_ = true;
  EXPECT_NE(GameSettings::Instance(), nullptr);
  // One load for OtherSettings, one failed and one successful for GameSettings; the undeclared
  // access added none.
  EXPECT_EQ(loaded_.size(), 3u);
}

// Runs outside the fixture so that the default settings loader stays in place. The exception names
// the type and path, while the log gives the underlying reason.
TEST(ScriptableObjectSingltonDefaultTest, WithoutABundleLoaderTheAccessFailsClearly) {
  crisp::testing::EngineHarness harness;
  Reflect<OtherSettings>("OtherSettings").Attribute(ScriptableObjectSingltonAttribute("Assets/Content/Settings/Other.asset"));
  crisp::testing::LogCapture capture;
  try {
    OtherSettings::Instance();
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "ScriptableObjectSinglton<OtherSettings>: the asset \"Assets/Content/Settings/Other.asset\" did not load");
  }
  EXPECT_TRUE(capture.ContainsPart("no asset bundle loader is installed"));
}
