// The two vector types: the groupings that fix their bits, their differing behaviours, and the
// lengths of wrapped squares that must not make Sqrt throw.
#include <gtest/gtest.h>

#include <vector>

#include "FixedPointPhysics/Bounds.h"
#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointVector2.h"
#include "FixedPointPhysics/FixedPointVector3.h"
#include "platform/math/Vector3.h"
#include "platform/math/VectorInt.h"

namespace crisp {
namespace {

using F = FixedPoint64;
using V2 = FixedPointVector2;
using V3 = FixedPointVector3;

// Pins the behaviour of FixedPointVector2, FixedPointVector3 and Bounds, to the raw bit where the
// order of operations decides the result. The two vector types differ on purpose in these
// expectations, in division, projection, interpolation and clamping, so code must not be shared
// between them without checking both. EXPECT_NEAR appears where rounding or the arc cosine table
// keeps a result from its ideal value.
F Raw(int64_t raw) { return F::FromRaw(raw); }

// Vector2 multiplies by 1/3, already rounded down to 1431655765, and gets 2863311530. Vector3
// divides each component, so 2863311530.67 rounds up to 2863311531.
TEST(FixedPointVectors, DivisionByScalarDiffersBetweenTheTypes) {
  EXPECT_EQ((V2(F(2), F::Zero) / F(3)).x.RawValue(), 2863311530) << "through the reciprocal";
  EXPECT_EQ((V3(2, 0, 0) / F(3)).x.RawValue(), 2863311531) << "a true division";
  V2 byReference;
  V2::Divide(V2(F(2), F::Zero), F(3), byReference);
  EXPECT_EQ(byReference.x.RawValue(), 2863311530);
  // A zero divisor gives the quotient -1.0: negated components, or (-1, -1, -1).
  EXPECT_EQ(V2(F(2), F(-3)) / F::Zero, V2(F(-2), F(3)));
  EXPECT_EQ(V3(2, -3, 0) / F::Zero, V3(-1, -1, -1));
  EXPECT_EQ(V2(F(6), F(8)) / V2(F(3), F(-2)), V2(F(2), F(-4)));
}

// Operands with full fractional bits, where the two types' groupings give different raw bits.
TEST(FixedPointVectors, GroupingsFixTheLastBits) {
  const F a = Raw(5726623061), b = Raw(-3123456789), c = Raw(7000000001), e = Raw(-6543210987);
  // Vector2 divides each n * Dot by the squared length; Vector3 divides Dot once and scales.
  EXPECT_EQ(V2::Project(V2(a, b), V2(c, e)).y.RawValue(), -4313303673);
  // One unit below the Vector2 result for the same operands, so merging the two formulas would
  // break one of these lines.
  EXPECT_EQ(V3::Project(V3(a, b, F::Zero), V3(c, e, F::Zero)).y.RawValue(), -4313303674);
  EXPECT_EQ(V3::ClampMagnitude(V3(a, b, c), Raw(9876543211)).x.RawValue(), 5911176558) << "c * (f * maxLength): 5911176559";
}

TEST(FixedPointVectors, ProductsAndCrossProduct) {
  // The operators are easy to misread: * between vectors is the dot product in both types and % on
  // Vector3 is the cross product. Component-wise products are Multiply on Vector2 and Scale on
  // Vector3.
  EXPECT_EQ(V2(F(1), F(0)) * V2(F(0), F(1)), F::Zero) << "vector * vector is the dot product";
  EXPECT_EQ(V3(1, 0, 0) % V3(0, 1, 0), V3(0, 0, 1));
  EXPECT_EQ(V3::Cross(V3(0, 1, 0), V3(1, 0, 0)), V3(0, 0, -1));
  EXPECT_EQ(V3(1, 2, 3) * V3(4, -5, 6), F(12));
  EXPECT_EQ(V3::Scale(V3(1, 2, 3), V3(4, -5, 6)), V3(4, -10, 18));
  EXPECT_EQ(V2::Multiply(V2(F(2), F(3)), V2(F(4), F(5))), V2(F(8), F(15)));
  // Each product rounds on its own: two raw-1 products each floor to 0, not one product of 2.
  EXPECT_EQ(V2::Dot(V2(Raw(1), Raw(1)), V2(F::Half, F::Half)), F::Zero);
  // Each product is -0.5 raw and floors to -1, giving -2; flooring the exact sum once would give
  // -1.
  EXPECT_EQ(V2::Dot(V2(Raw(-1), Raw(-1)), V2(F::Half, F::Half)), Raw(-2));
}

TEST(FixedPointVectors, NormalisationAndClampedMagnitude) {
  EXPECT_EQ(V2::zero().normalized(), V2::zero());
  EXPECT_EQ(V3::zero.normalized(), V3::zero);
  // The input has length 5 and is stretched to 10, so here the second argument is a target length,
  // not just an upper limit.
  V2 clamped = V2::ClampMagnitude(V2(F(3), F(4)), F(10));
  EXPECT_NEAR(clamped.magnitude().AsDouble(), 10.0, 1e-6) << "always rescaled, also when shorter";
  EXPECT_NEAR(V3::ClampMagnitude(V3(0, 3, 4), F(1)).magnitude().AsDouble(), 1.0, 1e-6);
  V3 normalized = V3(3, 0, 4);
  normalized.Normalize();
  EXPECT_EQ(normalized, V3(3, 0, 4).normalized());
  EXPECT_NEAR(normalized.x.AsDouble(), 0.6, 1e-8);
  // 1/5 is stored as 858993459, and five times that is 4294967295.
  EXPECT_EQ(V2(F(5), F(0)).normalized().x.RawValue(), 4294967295) << "5 * round(1 / 5) falls one unit short";
}

// Squared lengths wrap; a negative one stands for MaxValue, so nothing throws and results stay fixed.
TEST(FixedPointVectors, WrappedSquaredLengthsNeverThrow) {
  const F huge = F(60000);  // 60000^2 * 2 wraps past 2^31
  const F root = F::Sqrt(F::MaxValue);
  V2 big2(huge, huge);
  V3 big3(huge, huge, huge);
  // These assertions keep the test meaningful: the sums 7.2e9 and 10.8e9 wrap modulo 2^32 to
  // -1389934592 and -2084901888. With another value of huge the sum could wrap to a positive
  // number and miss the negative branch.
  ASSERT_LT(big2.sqrMagnitude(), F::Zero);
  ASSERT_LT(big3.sqrMagnitude(), F::Zero);
  EXPECT_EQ(big2.magnitude(), root);
  EXPECT_EQ(big3.magnitude(), root);
  EXPECT_EQ(V2::Distance(big2, V2::zero()), root);
  EXPECT_EQ(V3::Distance(big3, V3::zero), root);
  EXPECT_EQ(V3::DistanceXZ(big3, V3::zero), F::Sqrt(F::MaxValue));
  EXPECT_NO_THROW(big2.normalized());
  EXPECT_NO_THROW(big3.normalized());
  EXPECT_NO_THROW(V2::ClampMagnitude(big2, F(2)));
  EXPECT_NO_THROW(V3::ClampMagnitude(big3, F(2)));
  EXPECT_NO_THROW(V2::Angle(big2, V2::one()));
  EXPECT_NO_THROW(V3::Angle(big3, V3::one));
  // The divisor is the substitute length root, about 46340.95, so x comes to about 1.29 and the
  // result is not a unit vector.
  EXPECT_EQ(big3.normalized().x, huge * (F::One / root));
}

// Vector2::Lerp limits the amount to 0..1, so 2 stops at the end point and -1 at the start.
// Vector3::Lerp extrapolates like LerpUnclamped: 10 * 2 gives 20.
TEST(FixedPointVectors, InterpolationClampsOnlyForVector2Lerp) {
  EXPECT_EQ(V2::Lerp(V2::zero(), V2(F(10), F(10)), F(2)), V2(F(10), F(10)));
  EXPECT_EQ(V2::LerpUnclamped(V2::zero(), V2(F(10), F(10)), F(2)), V2(F(20), F(20)));
  EXPECT_EQ(V3::Lerp(V3::zero, V3(10, 10, 10), F(2)), V3(20, 20, 20));
  EXPECT_EQ(V2::Lerp(V2::zero(), V2(F(10), F(10)), F(-1)), V2::zero());
  EXPECT_EQ(V2::Hermite(V2(F(1), F(2)), V2(F(9), F(9)), V2(F(3), F(4)), V2(F(9), F(9)), F::Zero), V2(F(1), F(2)));
  EXPECT_EQ(V2::Hermite(V2(F(1), F(2)), V2(F(9), F(9)), V2(F(3), F(4)), V2(F(9), F(9)), F::One), V2(F(3), F(4)));
  EXPECT_EQ(V2::SmoothStep(V2::zero(), V2(F(10), F(-10)), F::Half), V2(F(5), F(-5)));
  EXPECT_EQ(V2::CatmullRom(V2::zero(), V2::one(), V2(F(2), F(2)), V2(F(3), F(3)), F::Half), V2(F(1.5), F(1.5)));
  EXPECT_EQ(V2::Barycentric(V2::zero(), V2(F(4), F(0)), V2(F(0), F(4)), F::Half, F(0.25)), V2(F(2), F(1)));
}

TEST(FixedPointVectors, ProjectionReflectionAndAngles) {
  // 0.03 squared is 0.0009, under the 0.001 limit, so the target counts as having no direction and
  // the projection is zero.
  EXPECT_EQ(V2::Project(V2(F(3), F(4)), V2(F(0.03), F::Zero)), V2::zero()) << "squared length below 0.001";
  EXPECT_EQ(V3::Project(V3(3, 4, 5), V3(F(0.03), F::Zero, F::Zero)), V3::zero);
  EXPECT_EQ(V2::Project(V2(F(3), F(4)), V2(F(2), F::Zero)), V2(F(3), F::Zero));
  EXPECT_EQ(V3::Project(V3(3, 4, 5), V3(0, 2, 0)), V3(0, 4, 0));
  EXPECT_EQ(V2::Reflect(V2(F(1), F(-1)), V2(F::Zero, F::One)), V2(F(1), F(1)));
  EXPECT_NEAR(V2::Angle(V2(F(1), F(0)), V2(F(0), F(1))).AsDouble(), 90.0, 0.1);
  // Equal directions have a dot product of 1.0, so the angle is whatever Acos yields for One,
  // converted to degrees. Callers cannot test for parallel vectors by comparing an angle with 0.
  const F selfAngle = F::Acos(F::One) * F::Rad2Deg;
  EXPECT_EQ(V2::Angle(V2(F(1), F(0)), V2(F(1), F(0))), selfAngle);
  EXPECT_NEAR(selfAngle.AsDouble(), 2.02, 0.01) << "not 0: the table's last step";
  EXPECT_EQ(V3::Angle(V3(0, 0, 2), V3(0, 0, 2)), selfAngle);
}

TEST(FixedPointVectors, ZeroTestsHashesTextsAndConversions) {
  EXPECT_TRUE(V3(Raw(1), F::Zero, F::Zero).IsZero()) << "its square rounds to 0";
  // Raw 70000 squared is 4.9e9, just over 2^32, so one unit survives the shift. Below raw 65536
  // the square of a lone component floors to 0 and IsZero reports true.
  EXPECT_FALSE(V3(Raw(1) * F(70000), F::Zero, F::Zero).IsZero());
  EXPECT_TRUE(V3(F(0.03), F::Zero, F::Zero).IsNearlyZero());
  EXPECT_FALSE(V3(F(0.04), F::Zero, F::Zero).IsNearlyZero());
  // Not the xor of the component hashes that Vector3 uses, which would give 3 here.
  EXPECT_EQ(V2(F(1.5), F(2.5)).GetHashCode(), 4);
  EXPECT_EQ(V3(1, 2, 3).GetHashCode(), F(1).GetHashCode() ^ F(2).GetHashCode() ^ F(3).GetHashCode());
  EXPECT_EQ(V2(F(1.5), F(-2)).ToString(), "(1.5, -2.0)");
  // Text has one decimal, and the tie 0.25 goes to the even digit, 0.2.
  EXPECT_EQ(V3(F(0.25), F(-7), F(100.06)).ToString(), "(0.2, -7.0, 100.1)");
  EXPECT_EQ(static_cast<V3>(V2(F(1), F(2))), V3(1, 2, 0));
  EXPECT_EQ(static_cast<V2>(V3(1, 2, 3)), V2(F(1), F(2)));
  EXPECT_TRUE(V2::one().Equals(V2(F(1), F(1))));
  EXPECT_FALSE(V2::one().Equals(V3::one));
  EXPECT_EQ(V2::left(), -V2::right());
  EXPECT_EQ(V3::back, -V3::forward);
  EXPECT_EQ(V3::InternalZero, V3::zero);
  EXPECT_EQ(V3::MinValue.x, F::MinValue);
  V3 a = V3::one;
  V3 b = V3::up;
  V3::Swap(a, b);
  EXPECT_EQ(a, V3::up);
  EXPECT_EQ(b, V3::one);
}

TEST(FixedPointVectors, EngineVectorConversions) {
  EXPECT_EQ(V3(platform::Vector3(1.5f, -0.1f, 3.0f)), V3(F(1.5f), F(-0.1f), F(3)));
  // The float nearest to -0.1 is slightly larger in magnitude, and its exact value is kept;
  // decimal -0.1 would round to -429496730.
  EXPECT_EQ(V3(platform::Vector3(1.5f, -0.1f, 3.0f)).y.RawValue(), -429496736) << "the float conversion";
  EXPECT_EQ(V3(platform::Vector3Int(7, -2, 0)), V3(7, -2, 0));
  EXPECT_EQ(V3(F(1.25), F(-0.5), F(2)).ToVector3(), platform::Vector3(1.25f, -0.5f, 2.0f));
  EXPECT_EQ(V3(F(1.75), F(-0.5), F(2)).ToVector3Int(), platform::Vector3Int(1, -1, 2)) << "floor";
}

TEST(FixedPointVectors, ComponentClampMinAndMax) {
  // min(value, max) first, then max(that, min): when min > max, min wins.
  EXPECT_EQ(V2::Clamp(V2(F(5), F(-5)), V2(F(0), F(0)), V2(F(3), F(3))), V2(F(3), F(0)));
  EXPECT_EQ(V2::Clamp(V2(F(1), F(1)), V2(F(4), F(4)), V2(F(2), F(2))), V2(F(4), F(4)));
  EXPECT_EQ(V3::Min(V3(1, 5, -2), V3(3, 0, -1)), V3(1, 0, -2));
  EXPECT_EQ(V3::Max(V3(1, 5, -2), V3(3, 0, -1)), V3(3, 5, -1));
  // MIN_VALUE cannot be negated in 64 bits, so that component saturates to MaxValue, as in the
  // scalar Abs.
  EXPECT_EQ(V3::Abs(V3(F(-1), F::FromRaw(F::MIN_VALUE), F(2))), V3(F(1), F::MaxValue, F(2)));
}

// Minimum and maximum behave as if the origin were one of the points. In the last case both z
// values are positive (2 and 1), yet the minimum z is 0, and an empty list gives a box of zero
// size at the origin.
TEST(FixedPointBounds, BoxesAlwaysHoldTheOrigin) {
  const std::vector<V3> positive{V3(1, 2, 3)};
  Bounds a = Bounds::GetInstance(positive);
  EXPECT_EQ(a.min(), V3::zero);
  EXPECT_EQ(a.max(), V3(1, 2, 3));
  const std::vector<V3> negative{V3(-1, -2, -3)};
  Bounds b = Bounds::GetInstance(negative);
  EXPECT_EQ(b.min(), V3(-1, -2, -3));
  EXPECT_EQ(b.max(), V3::zero);
  Bounds empty = Bounds::GetInstance(std::vector<V3>{});
  EXPECT_EQ(empty.min(), V3::zero);
  EXPECT_EQ(empty.max(), V3::zero);
  const std::vector<V3> spread{V3(4, -1, 2), V3(-3, 5, 1)};
  Bounds c = Bounds::GetInstance(spread);
  EXPECT_EQ(c.min(), V3(-3, -1, 0));
  EXPECT_EQ(c.max(), V3(4, 5, 2));
}

TEST(FixedPointBounds, ContainmentIncludesFacesAndClosestClamps) {
  Bounds box = Bounds::GetInstance(V3(-1, -1, -1), V3(2, 2, 2));
  for (const V3& p : {V3(-1, -1, -1), V3(2, 2, 2), V3(2, 0, 0), V3(0, -1, 1)}) EXPECT_TRUE(box.Countain(p));
  // One raw unit past the face x = 2 is already outside, so the test has no tolerance.
  EXPECT_FALSE(box.Countain(V3(F(2) + F::FromRaw(1), F::Zero, F::Zero)));
  EXPECT_EQ(box.GetClosest(V3(1, 1, 1)), V3(1, 1, 1));
  EXPECT_EQ(box.GetClosest(V3(5, -7, 1)), V3(2, -1, 1));
  // An inverted axis: min wins in the clamp.
  Bounds inverted(V3(3, 0, 0), V3(1, 5, 5));
  // On x, min(2, 1) gives 1 and then max(1, 3) gives 3.
  EXPECT_EQ(inverted.GetClosest(V3(2, 2, 2)), V3(3, 2, 2));
}

}  // namespace
}  // namespace crisp
