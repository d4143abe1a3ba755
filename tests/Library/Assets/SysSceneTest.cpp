// Scene loading from scene bundles: owners per load, the unused sweep after each load.
#include <gtest/gtest.h>

#include "Library/Core/SysScene.h"
#include "platform/core/SceneManager.h"
#include "tests/Library/Assets/AssetServiceFixture.h"

namespace crisp {
namespace {

class SysSceneTest : public testing::AssetServiceFixture {
 protected:
  void SetUp() override {
    AssetServiceFixture::SetUp();
    scenes = SysScene::Instance();
  }
  // Loads and steps until the callback ran; the outcome.
  bool Load(const std::string& path, int mode) {
    int calls = 0;
    bool outcome = false;
    scenes->LoadScene(path, [&](bool ok) {
      ++calls;
      outcome = ok;
    }, mode);
    EXPECT_TRUE(StepUntil([&] { return calls > 0; }, 1e-4));
    StepFrames(2);
    EXPECT_EQ(calls, 1);
    return outcome;
  }
  SysScene* scenes = nullptr;
};

TEST_F(SysSceneTest, SingleLoadsReplaceTheScenesAndReleaseTheBundlesOfThePreviousOnes) {
  ASSERT_TRUE(Load("Assets/Content/Scenes/A/A.scene", 0));
  EXPECT_EQ(platform::SceneManager::GetActiveScene()->name(), "A");
  EXPECT_EQ(platform::SceneManager::GetActiveScene()->roots().front()->name(), "ArenaA");
  AssetBundleWrapper* a = Registered("Assets/Content/Scenes/A/x");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->hasOwner());
  EXPECT_EQ(a->reference(), 0);
  ASSERT_EQ(scenes->weakReferences.size(), 1u);
  platform::GameObject* ownerA = scenes->weakReferences[0].get();
  EXPECT_EQ(ownerA->name(), "Assets/Content/Scenes/A/A.scene");
  EXPECT_EQ(ownerA->hideFlags(), platform::HideFlags::HideAndDontSave);

  // Something else unused goes with the sweep too.
  ASSERT_NE(assets->LoadAsset("Assets/Content/Solo/Note.txt"), nullptr);
  ASSERT_TRUE(Load("Assets/Content/Scenes/B/B.scene", 0));
  EXPECT_EQ(platform::SceneManager::GetActiveScene()->name(), "B");
  EXPECT_EQ(Registered("Assets/Content/Scenes/A/x"), nullptr);
  EXPECT_EQ(Registered("Assets/Content/Solo/x"), nullptr);
  EXPECT_NE(Registered("Assets/Content/Scenes/B/x"), nullptr);
  EXPECT_EQ(scenes->weakReferences.size(), 1u);
}

TEST_F(SysSceneTest, AdditiveLoadsKeepTheEarlierScenesBundles) {
  ASSERT_TRUE(Load("Assets/Content/Scenes/A/A.scene", 0));
  ASSERT_TRUE(Load("Assets/Content/Scenes/B/B.scene", 1));
  EXPECT_NE(Registered("Assets/Content/Scenes/A/x"), nullptr);
  EXPECT_NE(Registered("Assets/Content/Scenes/B/x"), nullptr);
  EXPECT_EQ(platform::SceneManager::sceneCount(), 2);
  EXPECT_EQ(scenes->weakReferences.size(), 2u);
}

TEST_F(SysSceneTest, FailuresCallBackFalse) {
  testing::LogCapture log;
  bool outcome = true;
  int calls = 0;
  scenes->LoadScene("", [&](bool ok) {
    ++calls;
    outcome = ok;
  });
  EXPECT_EQ(calls, 1);  // at once, not never
  EXPECT_FALSE(outcome);
  EXPECT_FALSE(Load("Assets/Content/Nowhere/X.scene", 0));
  // The bundle exists but holds no such scene: it is released, the answer is false.
  EXPECT_FALSE(Load("Assets/Content/Scenes/A/Missing.scene", 0));
  EXPECT_EQ(Registered("Assets/Content/Scenes/A/x")->reference(), 0);
  EXPECT_FALSE(Registered("Assets/Content/Scenes/A/x")->hasOwner());
  // A bundle of assets is no scene either.
  EXPECT_FALSE(Load("Assets/Content/Solo/Note.txt", 0));
}

}  // namespace
}  // namespace crisp
