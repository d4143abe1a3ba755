#include "platform/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crisp::platform {
namespace {

struct Sample {
  float time;
  float expected;
};

TEST(AnimationCurveTest, DefaultIsLinearFromZeroToOneAndClampedOutside) {
  const AnimationCurve curve;
  ASSERT_EQ(curve.length(), 2);
  EXPECT_FLOAT_EQ(curve.LastKeyTime(), 1.0f);
  for (const Sample& s : {Sample{-1.0f, 0.0f}, Sample{0.0f, 0.0f}, Sample{0.25f, 0.25f}, Sample{0.5f, 0.5f},
                          Sample{0.9f, 0.9f}, Sample{1.0f, 1.0f}, Sample{7.0f, 1.0f}}) {
    EXPECT_NEAR(curve.Evaluate(s.time), s.expected, 1e-6f) << "at " << s.time;
  }
}

TEST(AnimationCurveTest, HermiteSegmentUsesOutAndInTangentsScaledBySegmentLength) {
  // Value 0 at t=1 and 0 at t=3 with slopes +1 out and -1 in: the Hermite basis gives
  // h10 * dt * 1 + h11 * dt * (-1); at the middle (s = 0.5) that is 0.125*2 + 0.125*2 = 0.5.
  const AnimationCurve hump{Keyframe(1, 0, 0, 1), Keyframe(3, 0, -1, 0)};
  EXPECT_NEAR(hump.Evaluate(2.0f), 0.5f, 1e-6f);
  // Zero tangents ease in and out: a quarter of the way the value is 3s^2 - 2s^3 = 0.15625.
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 4, 1);
  EXPECT_NEAR(ease.Evaluate(1.0f), 0.15625f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(2.0f), 0.5f, 1e-6f);
}

TEST(AnimationCurveTest, KeysAreSortedAndEvaluatedPerSegment) {
  AnimationCurve curve{Keyframe(2, 4, 2, 2), Keyframe(0, 0, 2, 2), Keyframe(1, 2, 2, 2)};
  EXPECT_FLOAT_EQ(curve[0].time, 0.0f);
  EXPECT_FLOAT_EQ(curve[2].time, 2.0f);
  EXPECT_FLOAT_EQ(curve.LastKeyTime(), 2.0f);
  EXPECT_NEAR(curve.Evaluate(0.5f), 1.0f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(1.5f), 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.0f);

  EXPECT_EQ(curve.AddKey(3, 0), 3);
  EXPECT_FLOAT_EQ(curve.LastKeyTime(), 3.0f);
  curve.RemoveKey(3);
  curve.RemoveKey(17);
  EXPECT_FLOAT_EQ(curve.LastKeyTime(), 2.0f);
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheValueUntilTheNextKey) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve steps{Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)};
  EXPECT_FLOAT_EQ(steps.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(steps.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, DegenerateCurves) {
  const AnimationCurve empty(std::vector<Keyframe>{});
  EXPECT_FLOAT_EQ(empty.Evaluate(0.3f), 0.0f);
  EXPECT_FLOAT_EQ(empty.LastKeyTime(), 0.0f);
  const AnimationCurve single = AnimationCurve::Constant(0.7f);
  EXPECT_FLOAT_EQ(single.Evaluate(-3.0f), 0.7f);
  EXPECT_FLOAT_EQ(single.Evaluate(3.0f), 0.7f);
  // Two keys at the same time: a jump, no division by zero.
  const AnimationCurve jump{Keyframe(0, 0), Keyframe(1, 1), Keyframe(1, 3), Keyframe(2, 3)};
  EXPECT_TRUE(std::isfinite(jump.Evaluate(1.0f)));
  EXPECT_FLOAT_EQ(jump.Evaluate(1.5f), 3.0f);
}

}  // namespace
}  // namespace crisp::platform
