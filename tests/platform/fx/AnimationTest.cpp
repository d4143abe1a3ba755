// Legacy animations, animators and trails on the manual clock.
#include "platform/fx/Animation.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/core/GameObject.h"
#include "platform/fx/Animator.h"
#include "platform/fx/TrailRenderer.h"

namespace crisp::testing {
namespace {

using namespace platform;

// x of the object itself from 0 to 10 over one second; a child's scale from 1 to 3.
AnimationClip Move(const std::string& name, bool loop) {
  AnimationClip clip;
  clip.name = name;
  clip.length = 1;
  clip.loop = loop;
  // Playing the clip has to get past the last two curves, one of them for a child that the fixture
  // never makes, and still drive the two that the tests read.
  clip.curves = {{"", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10)},
                 {"Arm", "localScale.y", AnimationCurve::Linear(0, 1, 1, 3)},
                 {"Missing", "localScale.y", AnimationCurve::Linear(0, 1, 1, 3)},
                 {"", "colour.r", AnimationCurve::Linear(0, 1, 1, 3)}};
  return clip;
}

class FxAnimationTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    go = GameObject::Create("Animated");
    arm = GameObject::Create("Arm");
    // The name and the direct parenting matter: the clip's second curve finds this object by the
    // path Arm below the animated one.
    arm->transform()->SetParent(go->transform(), false);
  }
  GameObject* go = nullptr;
  GameObject* arm = nullptr;
};

TEST_F(FxAnimationTest, StatesAdvanceAtTheirSpeedAndTakeATimeAtOnce) {
  go->SetActive(false);  // clips are set before the component wakes
  auto* animation = go->AddComponent<Animation>();
  animation->clips = {Move("Move", true), Move("Other", false)};
  go->SetActive(true);
  ASSERT_EQ(animation->states().size(), 2u);
  EXPECT_EQ(animation->states()[0].name(), "Move");
  EXPECT_TRUE(animation->states()[0].enabled()) << "the first clip plays automatically";
  EXPECT_FALSE(animation->states()[1].enabled());
  StepFrames(30);
  // 30 frames of 1/60 s are 0.5 s, so x is 10 * 0.5 = 5 and the arm's scale is 1 + 2 * 0.5 = 2.
  EXPECT_NEAR(go->transform()->localPosition().x, 5, 1e-3f);
  EXPECT_NEAR(arm->transform()->localScale().y, 2, 1e-3f);
  AnimationState* state = animation->GetState("Move");
  state->SetTime(0.2f);
  // No frame is stepped after SetTime: setting the time poses the object at once.
  EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-3f);
  state->SetSpeed(2);
  StepFrames(6);  // 0.1 s at double speed
  EXPECT_NEAR(state->time(), 0.4f, 1e-4f);
  state->SetTime(1.25f);  // looping: wraps
  EXPECT_NEAR(go->transform()->localPosition().x, 2.5f, 1e-3f);
  // Play replaces the running state: were the looping Move still on, isPlaying would stay true
  // below. The unknown name returns false and leaves Other playing, which after 1.5 s is past its
  // length of 1 and holds x at 10.
  EXPECT_TRUE(animation->Play("Other"));
  EXPECT_FALSE(animation->Play("None"));
  StepFrames(90);  // not looping: holds its end and stops
  EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-3f);
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(FxAnimationTest, AnAnimatorPlaysItsMotionAndMovesToAPlaybackTime) {
  auto* animator = go->AddComponent<Animator>();
  animator->motion = Move("Motion", true);
  animator->speed = 0.5f;
  StepFrames(60);
  EXPECT_NEAR(animator->playbackTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(go->transform()->localPosition().x, 5, 1e-3f);
  animator->SetPlaybackTime(0.1f);
  EXPECT_NEAR(go->transform()->localPosition().x, 1, 1e-3f);
}

TEST_F(FxAnimationTest, AnAnimatorWithoutMotionWarnsOnlyWhileWarningsAreOn) {
  auto* animator = go->AddComponent<Animator>();
  LogCapture log;
  animator->SetPlaybackTime(1);
  EXPECT_EQ(log.Texts(LogType::Warning).size(), 1u);
  animator->logWarnings = false;
  animator->SetPlaybackTime(2);
  EXPECT_EQ(log.Texts(LogType::Warning).size(), 1u);
  // The time is stored even though there is no motion to apply it to.
  EXPECT_EQ(animator->playbackTime(), 2);
}

TEST_F(FxAnimationTest, ATrailFollowsItsObjectForItsTimeAndCanBeGatheredOnOnePoint) {
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    go->transform()->SetPosition({float(i), 0, 0});
    StepFrame(0.1);
  }
  // Points were left at x = 0 to 9, 0.1 s apart. Those aged 0 to 0.5 s remain, which is x = 4 to
  // 9, six in all, and the mesh has two vertices for each.
  EXPECT_EQ(trail->positionCount(), 6) << "points older than half a second are dropped";
  EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(9, 0, 0));
  ASSERT_NE(trail->drawnMesh(), nullptr);
  EXPECT_EQ(trail->drawnMesh()->vertices.size(), 12u);
  // Gathering moves the points but keeps their ages, so the next 0.01 s takes the oldest from 0.5
  // to 0.51 s and drops it. Five gathered points are left at indexes 0 to 4, and the new one at
  // the object gets index 5.
  trail->SetAllPositions({-3, 2, 0});
  for (int i = 0; i < trail->positionCount(); ++i) EXPECT_EQ(trail->GetPosition(i), Vector3(-3, 2, 0));
  StepFrame(0.01);  // the oldest point expires; the object is away from the gathered point: one is added
  EXPECT_EQ(trail->positionCount(), 6);
  EXPECT_EQ(trail->GetPosition(4), Vector3(-3, 2, 0));
  EXPECT_EQ(trail->GetPosition(5), Vector3(9, 0, 0));
}

}  // namespace
}  // namespace crisp::testing
