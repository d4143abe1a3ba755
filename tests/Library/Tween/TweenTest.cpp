/*
 * Steps tween components through frames of fixed length and compares the position, scale, colour
 * or rotation they apply with values worked out by hand. Make builds an inactive element,
 * configures the tween and then activates it, at which point the tween shows its `from` value.
 * Later frames add their time, cut to a threshold, and map it through the curve to a blend between
 * `from` and `to`. Settings therefore have to be in place before activation, and a curve changed
 * after the first frame is still mapped with the old length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Library/Tween/TweenColor.h"
#include "Library/Tween/TweenPosition.h"
#include "Library/Tween/TweenRoation.h"
#include "Library/Tween/TweenScale.h"
#include "common/EngineFixture.h"
#include "platform/core/Time.h"
#include "common/LogCapture.h"

namespace crisp {
namespace {

using platform::AnimationCurve;
using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::Vector3;

class TweenTest : public testing::EngineFixture {
 public:
  // A UI element with a tween of type T, configured while the object is still inactive (as a
  // template's values are in place before the component wakes), then activated.
  template <typename T>
  T* Make(const std::function<void(T&)>& configure, bool ui = true, bool withImage = true) {
    GameObject* go = GameObject::Create("Element");
    // Inactive while being built, so the tween does not wake before its rectangle, its image and
    // its settings are there.
    go->SetActive(false);
    if (ui) go->AddComponent<RectTransform>();
    if (withImage) go->AddComponent<platform::ui::Image>();
    T* tween = go->AddComponent<T>();
    configure(*tween);
    go->SetActive(true);
    return tween;
  }
  // Reads through `rt`, so it needs an element made with a RectTransform.
  static float X(TweenPosition* t) { return t->rt->anchoredPosition3D().x; }
};

TEST_F(TweenTest, TimingByModeDelayThresholdAndCurveMapping) {
  // One timing scenario. `configure` runs after the test has set `from` to 0 and `to` to 10, so a
  // case states just what differs.
  struct Case {
    const char* what;
    std::function<void(TweenPosition&)> configure;
    double dt;
    std::vector<float> xs;  // x of the anchored position after each frame, from 0 to 10
  };
  // The default pass lasts 1 second, so a frame of 0.25 moves x by 2.5. With frames of 0.3 the
  // fourth reaches 1.2: Loop drops the excess and shows 0, while Pinpong keeps it, shows 10 and
  // next falls to 0.9, which gives 9. Long frames count as 0.33 seconds, hence steps of 3.3.
  const Case cases[] = {
      {"Once reaches the end after one second and then stays", [](TweenPosition&) {}, 0.25,
       {2.5f, 5, 7.5f, 10, 10, 10}},
      {"Loop restarts exactly at 0", [](TweenPosition& t) { t.tweenMode = TweenMode::Loop; }, 0.3,
       {3, 6, 9, 0, 3}},
      {"Pinpong rises and falls", [](TweenPosition& t) { t.tweenMode = TweenMode::Pinpong; }, 0.25,
       {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f}},
      {"Pinpong applies the overshooting time in the frame it turns (clamped by the curve)",
       [](TweenPosition& t) { t.tweenMode = TweenMode::Pinpong; }, 0.3, {3, 6, 9, 10, 9, 6, 3, 0}},
      {"A delay of 0.5 applies nothing until it has passed, then starts at 0",
       [](TweenPosition& t) { t.delay = 0.5f; }, 0.25, {0, 0, 0, 2.5f, 5}},
      {"A frame of 2 seconds advances by the threshold only", [](TweenPosition&) {}, 2.0, {3.3f, 6.6f, 9.9f, 10}},
      {"Wrap repeats a curve of length 0.5 four times within a pass of 2 s",
       [](TweenPosition& t) {
         // Wrap takes the elapsed time modulo the curve's 0.5 seconds: 0.125 is a quarter of the
         // curve and gives 2.5, and at 0.5 the curve starts over at 0. The eight frames cover two
         // of the four repeats.
         t.duration = 2;
         t.animationMode = EvaluateMode::Wrap;
         t.curve = AnimationCurve::Linear(0, 0, 0.5f, 1);
       },
       0.125, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0}},
      {"Stretch maps the curve's span onto the duration",
       [](TweenPosition& t) {
         // After 0.25 seconds the curve time is 4 × 0.25 / 2 = 0.5 and the value 0.25, so x is
         // 2.5. At 2 seconds the curve time is 4 and the value 2, which puts x at 20, beyond `to`.
         t.duration = 2;
         t.curve = AnimationCurve::Linear(0, 0, 4, 2);  // value = time / 2 over [0, 4]
       },
       0.25, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 20}},
      {"Curve values beyond 1 overshoot", [](TweenPosition& t) { t.curve = AnimationCurve::Linear(0, 0, 1, 2); },
       0.25, {5, 10, 15, 20, 20}},
  };
  for (const Case& c : cases) {
    TweenPosition* tween = Make<TweenPosition>([&](TweenPosition& t) {
      t.from = {0, 0, 0};
      t.to = {10, 0, 0};
      c.configure(t);
    });
    EXPECT_FLOAT_EQ(X(tween), 0) << c.what;  // `from` shown on enabling
    std::vector<float> xs;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      StepFrame(c.dt);
      xs.push_back(X(tween));
    }
    ASSERT_EQ(xs.size(), c.xs.size());
    // The tolerance absorbs the rounding of summed frame times; frames are numbered from 1 in the
    // message.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-4f) << c.what << ", frame " << i + 1;
    // Removes the element at once, so the next case does not step it along with its own.
    platform::Object::DestroyImmediate(tween->gameObject());
  }
}

// Stretch maps `a` seconds to length × a / duration, in that order: a curve time rounded another way
// differs in its last bits and so does the applied value.
TEST_F(TweenTest, StretchMapsTimeAsLengthTimesElapsedOverDuration) {
  const AnimationCurve curve = AnimationCurve::Linear(0, 0, 0.3f, 1);
  TweenPosition* tween = Make<TweenPosition>([&](TweenPosition& t) {
    t.to = {1, 0, 0};
    t.duration = 0.7f;
    t.curve = curve;
  });
  float elapsed = 0;
  // Six frames of 0.1 stay below the duration of 0.7, so the end of the pass does not come into
  // play.
  for (int frame = 1; frame <= 6; ++frame) {
    StepFrame(0.1);
    // Repeats the tween's own sum in float, with the same 0.33 cap and unscaled time. Adding in
    // double would give other last bits and break the exact comparison below.
    elapsed += std::min(0.33f, platform::Time::unscaledDeltaTime());
    const volatile float scaled = 0.3f * elapsed;  // rounded before the division, as written
    // `to` is 1, so x is the curve value itself. In frame 1 the curve time is 0.3 × 0.1 / 0.7,
    // about 0.043, and x is about 0.143.
    EXPECT_EQ(X(tween), curve.Evaluate(scaled / 0.7f)) << "frame " << frame;
  }
}

TEST_F(TweenTest, ScaledTimeWhenTimeScaleIsNotIgnored) {
  TweenPosition* tween = Make<TweenPosition>([](TweenPosition& t) {
    t.to = {10, 0, 0};
    t.ignoreTimeScale = false;
  });
  platform::Time::SetTimeScale(0.5f);
  // At half speed 0.25 seconds count as 0.125, which gives 1.25 of 10; at scale 0 the next frame
  // adds nothing.
  StepFrame(0.25);
  EXPECT_NEAR(X(tween), 1.25f, 1e-5f);
  platform::Time::SetTimeScale(0);
  StepFrame(0.25);
  EXPECT_NEAR(X(tween), 1.25f, 1e-5f);
  // The time scale is set through a static call and not on the tween, so it is put back to 1.
  platform::Time::SetTimeScale(1);
}

TEST_F(TweenTest, ScaleIsRelativeToTheScaleAtCreation) {
  TweenScale* tween = Make<TweenScale>([](TweenScale& t) {
    // Set before activation, because the tween takes the scale it finds on waking as its base in
    // `origi`.
    t.transform()->SetLocalScale({2, 2, 1});
    t.from = 0.8f;
    t.to = 1;
  });
  EXPECT_EQ(tween->origi, (Vector3{2, 2, 1}));
  const Vector3 start = tween->transform()->localScale();
  // The tween's value multiplies each axis of the base: 2 × 0.8 = 1.6 for x and y, 1 × 0.8 = 0.8
  // for z.
  EXPECT_FLOAT_EQ(start.x, 1.6f);
  EXPECT_FLOAT_EQ(start.y, 1.6f);
  EXPECT_FLOAT_EQ(start.z, 0.8f);
  // Five frames make 1.25 seconds, past the default pass of 1 second, so the scale rests at `to` =
  // 1 times the base.
  StepFrames(5, 0.25);
  EXPECT_EQ(tween->transform()->localScale(), (Vector3{2, 2, 1}));
}

TEST_F(TweenTest, ColourAndRotationBlendFromTo) {
  TweenColor* colour = Make<TweenColor>([](TweenColor& t) {
    t.from = Color(1, 0, 0, 1);
    t.to = Color(0, 1, 0.5f, 0);
  });
  ASSERT_NE(colour->image, nullptr);
  EXPECT_EQ(colour->image->color(), Color(1, 0, 0, 1));
  StepFrame(0.25);
  // A quarter of the way, per channel: red 1 to 0.75, green 0 to 0.25, blue 0 to 0.125, alpha 1 to
  // 0.75. These fractions are exact in binary, so no tolerance is needed.
  EXPECT_EQ(colour->image->color(), Color(0.75f, 0.25f, 0.125f, 0.75f));

  // Created after the colour's frame, so its own time starts at 0 here. One frame later the angle
  // is 10 + 0.25 × 80 = 30.
  TweenRoation* rotation = Make<TweenRoation>([](TweenRoation& t) {
    t.from = 10;
    t.to = 90;
  });
  EXPECT_NEAR(rotation->transform()->localEulerAngles().z, 10, 1e-3f);
  StepFrame(0.25);
  EXPECT_NEAR(rotation->transform()->localEulerAngles().z, 30, 1e-3f);
  StepFrames(4, 0.25);
  EXPECT_NEAR(rotation->transform()->localEulerAngles().z, 90, 1e-3f);
}

TEST_F(TweenTest, DisablingAndEnablingALoopRestartsItFromFrom) {
  TweenPosition* tween = Make<TweenPosition>([](TweenPosition& t) {
    t.tweenMode = TweenMode::Loop;
    t.from = {5, 0, 0};
    t.to = {15, 0, 0};
    t.delay = 0.1f;
  });
  StepFrames(4, 0.2);  // delay passes in the first frame; 0.6 s into the pass
  // Three frames of 0.2 count: 5 + 0.6 × 10 = 11. The 0.1 second by which the first frame outlasts
  // the delay is not carried over, or x would be 12.
  EXPECT_NEAR(X(tween), 11, 1e-4f);
  tween->SetEnabled(false);
  StepFrame(0.2);
  EXPECT_NEAR(X(tween), 11, 1e-4f);  // no updates while disabled
  tween->SetEnabled(true);
  // Enabling shows `from` at once, before another frame has run.
  EXPECT_FLOAT_EQ(X(tween), 5);
  StepFrame(0.2);  // the delay runs again
  EXPECT_FLOAT_EQ(X(tween), 5);
  StepFrame(0.2);
  EXPECT_NEAR(X(tween), 7, 1e-4f);
}

TEST_F(TweenTest, TheCurveLengthIsReadOnceBeforeTheFirstFrame) {
  TweenPosition* tween = Make<TweenPosition>([](TweenPosition& t) {
    t.to = {10, 0, 0};
    t.curve = AnimationCurve::Linear(0, 0, 2, 1);
  });
  StepFrames(2, 0.25);  // Stretch over the curve's 2 s: curve time 1, value 0.5
  EXPECT_NEAR(X(tween), 5, 1e-4f);
  EXPECT_FLOAT_EQ(tween->length, 2);
  // With the new length of 4, the next frame would be at curve time 3 and x at 7.5; the expected
  // 3.75 proves that the old length is kept.
  tween->curve = AnimationCurve::Linear(0, 0, 4, 1);
  StepFrame(0.25);  // still mapped with length 2: curve time 1.5 on the new curve, value 0.375
  EXPECT_FLOAT_EQ(tween->length, 2);
  EXPECT_NEAR(X(tween), 3.75f, 1e-4f);
}

TEST_F(TweenTest, MissingRectangleOrImageFailsLoudlyWithoutCrashing) {
  testing::LogCapture log;
  TweenPosition* position = Make<TweenPosition>([](TweenPosition& t) { t.to = {1, 2, 3}; }, /*ui=*/false);
  EXPECT_EQ(position->rt, nullptr);
  // Frames have to pass without a rectangle to write to; the tween must neither crash nor fall
  // back to moving the plain transform.
  StepFrames(2, 0.25);
  EXPECT_TRUE(log.ContainsPart("needs a RectTransform"));
  EXPECT_EQ(position->transform()->localPosition(), (Vector3{0, 0, 0}));

  // Cleared so that the next check cannot match a message from the position tween.
  log.Clear();
  Make<TweenColor>([](TweenColor&) {}, /*ui=*/true, /*withImage=*/false);
  StepFrame(0.25);
  // The message names both the component and the object; "Element" is the name Make gives.
  EXPECT_TRUE(log.ContainsPart("TweenColor on \"Element\" needs an Image"));
}

}  // namespace
}  // namespace crisp
