/*
 * Checks that tween settings survive being copied and stored: first by cloning a template that
 * carries tweens, then by passing animation curves through JSON. The clone must take over the
 * configured values but find its own image and rectangle, show its start colour when enabled and
 * work out its curve length in its first frame.
 */
#include <gtest/gtest.h>

#include "Library/Core/TickBehaviour.h"
#include "Library/Core/TickTypes.h"
#include "Library/Tween/TweenColor.h"
#include "Library/Tween/TweenPosition.h"
#include "Library/Tween/TweenTypes.h"
#include "common/EngineFixture.h"
#include "platform/serialize/JsonRecord.h"

namespace crisp {
namespace {

using platform::AnimationCurve;
using platform::Color;
using platform::GameObject;
using platform::Keyframe;

class TweenTemplateTest : public testing::EngineFixture {
 protected:
  // The engine fixture comes up first; the tween and tick types are then registered before a test
  // body creates or clones components.
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterTweenTypes();
    RegisterTickTypes();
  }
};

TEST_F(TweenTemplateTest, ClonesOfATemplateKeepTheTweenSettingsAndStartFresh) {
  GameObject* prefab = GameObject::CreateTemplate("Panel");
  prefab->AddComponent<platform::RectTransform>();
  // Grey differs from the tween's `from`, so the transparent white seen on the clone must come
  // from the tween and not from the copied image.
  prefab->AddComponent<platform::ui::Image>()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
  auto* fade = prefab->AddComponent<TweenColor>();
  fade->from = Color(1, 1, 1, 0);
  fade->to = Color(1, 1, 1, 1);
  fade->duration = 0.5f;
  fade->tweenMode = TweenMode::Pinpong;
  // The curve spans 2 seconds while the duration is 0.5, so the length checked at the end cannot
  // be mistaken for the duration.
  fade->curve = AnimationCurve::EaseInOut(0, 0, 2, 1);
  auto* slide = prefab->AddComponent<TweenPosition>();
  slide->to = {0, 300, 0};
  slide->delay = 0.25f;
  slide->ignoreTimeScale = false;
  prefab->AddComponent<TickBehaviour>()->scale = 3;

  GameObject* window = platform::Object::Instantiate(prefab);
  auto* fadeCopy = window->GetComponent<TweenColor>();
  auto* slideCopy = window->GetComponent<TweenPosition>();
  ASSERT_NE(fadeCopy, nullptr);
  ASSERT_NE(slideCopy, nullptr);
  EXPECT_EQ(fadeCopy->to, Color(1, 1, 1, 1));
  EXPECT_EQ(fadeCopy->tweenMode, TweenMode::Pinpong);
  EXPECT_FLOAT_EQ(fadeCopy->duration, 0.5f);
  EXPECT_EQ(fadeCopy->curve, fade->curve);
  EXPECT_EQ(fadeCopy->image, window->GetComponent<platform::ui::Image>());  // its own image, found on creation
  EXPECT_EQ(fadeCopy->image->color(), Color(1, 1, 1, 0));               // `from` shown on enabling
  EXPECT_FLOAT_EQ(slideCopy->delay, 0.25f);
  EXPECT_FALSE(slideCopy->ignoreTimeScale);
  EXPECT_EQ(slideCopy->rt, window->transform()->asRect());
  EXPECT_FLOAT_EQ(window->GetComponent<TickBehaviour>()->scale, 3);
  // The length is read when the first frame runs: 2, the time of the curve's last key.
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(fadeCopy->length, 2);
}

TEST_F(TweenTemplateTest, CurvesReadFromRecordsAreSortedByTime) {
  const auto curve = platform::FromJson<AnimationCurve>(
      R"({"keys":[{"time":1,"value":2,"inTangent":0,"outTangent":0},{"time":0,"value":0,"inTangent":0,"outTangent":0}]})");
  ASSERT_TRUE(curve.has_value());
  ASSERT_EQ(curve->length(), 2);
  // The key at time 0 stands second in the text, so index 0 shows that reading sorted the keys.
  EXPECT_FLOAT_EQ((*curve)[0].time, 0);
  EXPECT_FLOAT_EQ(curve->LastKeyTime(), 1);
  // Both tangents are flat, so the curve is symmetric about its middle: halfway between 0 and 2 is
  // 1.
  EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 1);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0.25f, 3, 1);
  // FromJson returns an optional, so a failed parse compares unequal and fails here too.
  EXPECT_EQ(platform::FromJson<AnimationCurve>(platform::ToJson(ease)), ease);
}

}  // namespace
}  // namespace crisp
