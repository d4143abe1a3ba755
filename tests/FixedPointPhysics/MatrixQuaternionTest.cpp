// Matrix and quaternion: the contract's fixed results, the two inverses, and the round trips that
// hold up to the arc-cosine table's accuracy.
#include <gtest/gtest.h>

#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "platform/math/Quaternion.h"

namespace crisp {
namespace {

using F = FixedPoint64;
using M = FixedPointMatrix;
using Q = FixedPointQuaternion;
using V3 = FixedPointVector3;

// Builds a value from its raw bits, for operands and limits that are awkward to write as decimals.
F Raw(int64_t raw) { return F::FromRaw(raw); }

// Compares component by component, so q and -q do not match here although they describe the same
// rotation.
void ExpectNear(const Q& actual, const Q& expected, double tolerance) {
  EXPECT_NEAR(actual.x.AsDouble(), expected.x.AsDouble(), tolerance) << actual.ToString();
  EXPECT_NEAR(actual.y.AsDouble(), expected.y.AsDouble(), tolerance) << actual.ToString();
  EXPECT_NEAR(actual.z.AsDouble(), expected.z.AsDouble(), tolerance) << actual.ToString();
  EXPECT_NEAR(actual.w.AsDouble(), expected.w.AsDouble(), tolerance) << actual.ToString();
}

void ExpectNear(const V3& actual, const V3& expected, double tolerance) {
  EXPECT_NEAR(actual.x.AsDouble(), expected.x.AsDouble(), tolerance) << actual.ToString();
  EXPECT_NEAR(actual.y.AsDouble(), expected.y.AsDouble(), tolerance) << actual.ToString();
  EXPECT_NEAR(actual.z.AsDouble(), expected.z.AsDouble(), tolerance) << actual.ToString();
}

// Operands with full fractional bits, where another grouping of the same products gives other
// raw bits (noted with each case), so that the formulas' groupings are pinned.
TEST(FixedPointMatrices, GroupingsFixTheLastBits) {
  // Each product drops the bits below one raw unit, so the order of multiplication shows in the
  // result. Round operands such as 2 or 0.5 would lose nothing and hide a changed grouping.
  const F a = Raw(5726623061), b = Raw(-3123456789), c = Raw(7000000001), d = Raw(6442463286), e = Raw(-6543210987),
          f = Raw(1234567891), g = Raw(9876543211), h = Raw(-2718281828), i = Raw(3141592653);
  EXPECT_EQ(M(a, b, c, d, e, f, g, h, i).Determinant().RawValue(), 13900362775) << "every product grouped as a * (b * c): 13900362778";
  // Invert (reciprocal determinant) and Inverse (1024-scaled cofactors, one division each) differ.
  const M m(F(2), Raw(3000000000), F::Zero, Raw(-1000000007), F(3), Raw(123456789), F::Zero, Raw(77777777), F(5));
  // The two results differ by two raw units in both elements checked, so one inverse cannot stand
  // in for the other where bits must match.
  M inverted;
  M::Invert(m, inverted);
  EXPECT_EQ(inverted.M11.RawValue(), 2090810156);
  EXPECT_EQ(inverted.M33.RawValue(), 859022481);
  EXPECT_EQ(M::Inverse(m).M11.RawValue(), 2090810158);
  EXPECT_EQ(M::Inverse(m).M33.RawValue(), 859022483);

  const Q q1(Raw(1717986918), Raw(-858993459), Raw(2576980377), Raw(3006477107));
  const Q q2(Raw(-1288490189), Raw(2147483655), Raw(429496729), Raw(3435973837));
  EXPECT_EQ((q1 * q2).x.RawValue(), -901943137);
  EXPECT_EQ((q1 * q2).w.RawValue(), 3092376455);
  const V3 v(Raw(7 * F::ONE + 123456789), Raw(-3 * F::ONE - 987654321), Raw(F::ONE / 3));
  // Doubling after the product can only give an even raw value, while doubling the factor first
  // keeps the bit that would have been dropped.
  EXPECT_EQ((q1 * v).x.RawValue(), 20196532948) << "with 2 * (x * y) in place of x * (2y): 20196532958";
  Q yawPitchRoll;
  Q::CreateFromYawPitchRoll(Raw(5000000000), Raw(-2000000001), Raw(3333333333), yawPitchRoll);
  EXPECT_EQ(yawPitchRoll.x.RawValue(), 102728779) << "cy * (sp * cr) ... gives 102728778";
  EXPECT_EQ(yawPitchRoll.w.RawValue(), 3024100317);
  // The quaternion's AngleAxis takes degrees, unlike the matrix's AngleAxis, which is given
  // radians further down.
  const Q axisAngle = Q::AngleAxis(F(73), V3(a, b, c));
  EXPECT_EQ(axisAngle.x.RawValue(), 1528762547) << "normalising the axis before the Deg2Rad scaling: 1528762354";
  EXPECT_EQ(axisAngle.w.RawValue(), 3450374912);
}

TEST(FixedPointMatrices, TextsConstantsAndElementWiseOperations) {
  // The matrix text lists raw values row by row, so 1.0 appears as 4294967296; the quaternion text
  // shows decimals instead.
  EXPECT_EQ(M::Identity.ToString(), "4294967296|0|0|0|4294967296|0|0|0|4294967296");
  EXPECT_EQ(M(Raw(-1), Raw(2), Raw(3), Raw(4), Raw(5), Raw(6), Raw(7), Raw(8), Raw(F::MIN_VALUE)).ToString(),
            "-1|2|3|4|5|6|7|8|-9223372036854775808");
  EXPECT_EQ(M::InternalIdentity, M::Identity);
  // The 10 in the last place keeps the matrix regular: the determinant is 1 * 2 - 2 * (-2) + 3 *
  // (-3) = -3, where a 9 would make it 0.
  const M a(F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(10));
  EXPECT_EQ(a - a, M::Zero);
  EXPECT_EQ(a + a, M::Multiply(a, F(2)));
  EXPECT_EQ(M::Transpose(a), M(F(1), F(4), F(7), F(2), F(5), F(8), F(3), F(6), F(10)));
  EXPECT_EQ(a.Trace(), F(16));
  EXPECT_EQ(a.Determinant(), F(-3));
  EXPECT_EQ(a * M::Identity, a);
  EXPECT_EQ(M::Identity * a, a);
  // Two shears that do not commute fix the order of the product: M11 is 1 * 1 + 2 * 3 = 7, whereas
  // the swapped order would give 1.
  EXPECT_EQ(M(F(1), F(2), F(0), F(0), F(1), F(0), F(0), F(0), F(1)) * M(F(1), F(0), F(0), F(3), F(1), F(0), F(0), F(0), F(1)),
            M(F(7), F(2), F(0), F(3), F(1), F(0), F(0), F(0), F(1)));
  M absolute;
  FixedPointMath::Absolute(M(F(-1), F(2), F(-3), F::Zero, Raw(F::MIN_VALUE), F(1), F(1), F(1), F(-1)), absolute);
  // The smallest raw value has no positive counterpart in 64 bits, so its absolute value is
  // expected to be MaxValue.
  EXPECT_EQ(absolute, M(F(1), F(2), F(3), F::Zero, F::MaxValue, F(1), F(1), F(1), F(1)));
  // XOR ignores the order of the elements, so a matrix and its transpose share a hash code.
  EXPECT_EQ(a.GetHashCode(), F(1).GetHashCode() ^ F(2).GetHashCode() ^ F(3).GetHashCode() ^ F(4).GetHashCode() ^
                                 F(5).GetHashCode() ^ F(6).GetHashCode() ^ F(7).GetHashCode() ^ F(8).GetHashCode() ^
                                 F(10).GetHashCode());
}

TEST(FixedPointMatrices, TheTwoInversesAndSingularMatrices) {
  M inverse;
  // Inverse marks a zero determinant by filling the matrix with PositiveInfinity, while Invert
  // below yields finite numbers that look like an ordinary result.
  M::Inverse(M::Zero, inverse);
  EXPECT_EQ(inverse, M(F::PositiveInfinity, F::PositiveInfinity, F::PositiveInfinity, F::PositiveInfinity,
                       F::PositiveInfinity, F::PositiveInfinity, F::PositiveInfinity, F::PositiveInfinity,
                       F::PositiveInfinity));
  M inverted;
  M::Invert(M::Zero, inverted);
  EXPECT_EQ(inverted, M::Zero) << "cofactors 0 times -1.0";
  // A singular, non-zero matrix: Invert negates the cofactors (d = -1.0).
  const M singular(F(1), F(2), F(0), F(2), F(4), F(0), F(0), F(0), F(1));
  // The determinant is 1 * 4 - 2 * 2 = 0 and its reciprocal counts as -1.0. The cofactors 4 and -2
  // therefore come out as -4 and 2.
  M::Invert(singular, inverted);
  EXPECT_EQ(inverted.M11, F(-4));
  EXPECT_EQ(inverted.M12, F(2));
  // Powers of two on the diagonal have exact reciprocals, so here both inverses agree to the last
  // bit.
  const M a(F(2), F(0), F(0), F(0), F(4), F(0), F(0), F(0), F(8));
  EXPECT_EQ(M::Inverse(a), M(F(0.5), F::Zero, F::Zero, F::Zero, F(0.25), F::Zero, F::Zero, F::Zero, F(0.125)));
  M::Invert(a, inverted);
  EXPECT_EQ(inverted, M::Inverse(a));
  // The determinant is -24 + 40 - 15 = 1. The tolerance of 1e-6 leaves room for about 4295 raw
  // units of rounding.
  const M b(F(1), F(2), F(3), F(0), F(1), F(4), F(5), F(6), F(0));
  M product = b * M::Inverse(b);
  for (const F& e : {product.M11, product.M22, product.M33}) EXPECT_NEAR(e.AsDouble(), 1.0, 1e-6);
  for (const F& e : {product.M12, product.M13, product.M21, product.M23, product.M31, product.M32})
    EXPECT_NEAR(e.AsDouble(), 0.0, 1e-6);
}

TEST(FixedPointMatrices, RotationsTransformsAndLookAt) {
  const M z = M::CreateRotationZ(F::PiOver2);
  // The elements are compared with the table's own sine and cosine, not with 0 and 1, because the
  // table's largest sine is slightly below 1.
  EXPECT_EQ(z.M11, F::Cos(F::PiOver2));
  EXPECT_EQ(z.M12, F::Sin(F::PiOver2));
  EXPECT_EQ(z.M21, -F::Sin(F::PiOver2));
  // Row vector from the left: x axis turns to y.
  ExpectNear(V3::Transform(V3(1, 0, 0), z), V3(0, 1, 0), 1e-5);
  V3 transposed;
  // Multiplying by the transpose turns the other way, so the x axis goes to -y.
  V3::TransposedTransform(V3(1, 0, 0), z, transposed);
  ExpectNear(transposed, V3(0, -1, 0), 1e-5);
  ExpectNear(V3::Transform(V3(0, 1, 0), M::CreateRotationX(F::PiOver2)), V3(0, 0, 1), 1e-5);
  ExpectNear(V3::Transform(V3(0, 0, 1), M::CreateRotationY(F::PiOver2)), V3(1, 0, 0), 1e-5);
  EXPECT_EQ(M::AngleAxis(F::PiOver2, V3(0, 0, 1)).M12, F::Sin(F::PiOver2));
  const M look = M::LookAt(V3(0, 0, 5), V3::up);
  // Normalising multiplies by a rounded reciprocal: 1/5 is raw 858993459, and five times that is
  // 4294967295, one unit short of 1.0.
  EXPECT_EQ(look.M33, F(5) * (F::One / F(5)));
  ExpectNear(V3(look.M11, look.M12, look.M13), V3(1, 0, 0), 1e-6);
  ExpectNear(V3(look.M21, look.M22, look.M23), V3(0, 1, 0), 1e-6);
  // LookAt takes a direction, CreateFromLookAt a position and a target; (1, 1, 6) - (1, 1, 1) is
  // the same (0, 0, 5).
  EXPECT_EQ(M::CreateFromLookAt(V3(1, 1, 1), V3(1, 1, 6)), look);
  // The angles follow the contract's convention: a rotation about x by +a reads back as -a.
  ExpectNear(M::CreateRotationX(F(0.5)).eulerAngles(), V3(-(F(0.5) * F::Rad2Deg), F::Zero, F::Zero), 0.5);
}

TEST(FixedPointQuaternions, MatrixRoundTripsAndEuler) {
  EXPECT_EQ(M::CreateFromQuaternion(Q::identity), M::Identity);
  EXPECT_EQ(Q::CreateFromMatrix(M::Identity), Q::identity) << "trace 3: r = 2, w = 1";
  Q yawPitchRoll;
  // Yaw is the turn about y. This function takes radians and Euler takes degrees, so the angle is
  // scaled here by Deg2Rad to get identical bits.
  Q::CreateFromYawPitchRoll(F::Deg2Rad * F(90), F::Zero, F::Zero, yawPitchRoll);
  EXPECT_EQ(Q::Euler(F::Zero, F(90), F::Zero), yawPitchRoll);
  EXPECT_EQ(Q::Euler(V3(0, 90, 0)), yawPitchRoll);
  EXPECT_EQ(M::CreateFromYawPitchRoll(F::Deg2Rad * F(90), F::Zero, F::Zero), M::CreateFromQuaternion(yawPitchRoll));
  // Each branch of CreateFromMatrix on a rotation of 180 degrees about one axis.
  ExpectNear(Q::CreateFromMatrix(M(F(1), F(0), F(0), F(0), F(-1), F(0), F(0), F(0), F(-1))), Q(F(1), F(0), F(0), F(0)), 1e-6);
  // A half turn has trace -1 and w = 0, so the axis has to be found from the diagonal element that
  // is +1.
  ExpectNear(Q::CreateFromMatrix(M(F(-1), F(0), F(0), F(0), F(1), F(0), F(0), F(0), F(-1))), Q(F(0), F(1), F(0), F(0)), 1e-6);
  ExpectNear(Q::CreateFromMatrix(M(F(-1), F(0), F(0), F(0), F(-1), F(0), F(0), F(0), F(1))), Q(F(0), F(0), F(1), F(0)), 1e-6);
  const Q rotation = Q::Euler(F(10), F(20), F(30));
  ExpectNear(Q::CreateFromMatrix(M::CreateFromQuaternion(rotation)), rotation, 1e-3);
  // The angles come back in degrees with the opposite sign, as for the matrix, so feeding them to
  // Euler again does not restore the rotation.
  ExpectNear(Q::Euler(F(30), F::Zero, F::Zero).eulerAngles(), V3(-30, 0, 0), 0.5);
  ExpectNear(Q::Euler(F::Zero, F::Zero, F(40)).eulerAngles(), V3(0, 0, -40), 0.5);
}

TEST(FixedPointQuaternions, RotationOfVectorsAndHamiltonProduct) {
  const Q quarterTurn = Q::AngleAxis(F(90), V3(0, 0, 1));
  // Sine and cosine read the nearest table step (no interpolation): about 0.1% off.
  ExpectNear(quarterTurn * V3(1, 0, 0), V3(0, 1, 0), 0.01);
  ExpectNear(Q::AngleAxis(F(90), V3(0, 0, 5)), quarterTurn, 1e-6);  // the axis is normalised
  // The product is evaluated from the left: two quarter turns combine into a half turn, which then
  // rotates the vector.
  ExpectNear(quarterTurn * quarterTurn * V3(1, 0, 0), V3(-1, 0, 0), 0.01);
  EXPECT_EQ(Q::identity * quarterTurn, quarterTurn);
  // Conjugating only flips signs and can be compared exactly; the product with the inverse is
  // rounded and needs a tolerance.
  EXPECT_EQ(Q::Conjugate(quarterTurn), Q(-quarterTurn.x, -quarterTurn.y, -quarterTurn.z, quarterTurn.w));
  ExpectNear(Q::Inverse(quarterTurn) * quarterTurn, Q::identity, 1e-6);
  EXPECT_EQ(Q::Dot(Q::identity, Q::identity), F::One);
  EXPECT_EQ(Q(F(1), F(2), F(3), F(4)) - Q(F(1), F(1), F(1), F(1)), Q(F(0), F(1), F(2), F(3)));
  EXPECT_EQ(Q(F(1.5), F(-2), F(0), F(1)).ToString(), "(1.5, -2.0, 0.0, 1.0)");
  // These components are sums of powers of two, which a float holds exactly, so equality is a fair
  // test.
  EXPECT_EQ(Q(F(0.5), F(-0.25), F(0), F(1)).ToQuaternion(), platform::Quaternion(0.5f, -0.25f, 0.0f, 1.0f));
}

TEST(FixedPointQuaternions, InterpolationClampsAndKeepsTheTableOffset) {
  const Q from = Q::identity;
  const Q to = Q::AngleAxis(F(90), V3(0, 1, 0));
  // Slerp and Lerp limit the fraction to 0..1, so 5 acts as 1 and -5 as 0; LerpUnclamped goes on
  // past the target.
  EXPECT_EQ(Q::Slerp(from, to, F(5)), Q::Slerp(from, to, F::One));
  EXPECT_EQ(Q::Slerp(from, to, F(-5)), Q::Slerp(from, to, F::Zero));
  EXPECT_EQ(Q::Lerp(from, to, F(5)), Q::Lerp(from, to, F::One));
  EXPECT_NE(Q::LerpUnclamped(from, to, F(2)), Q::Lerp(from, to, F(2)));
  ExpectNear(Q::Slerp(from, to, F::Half), Q::AngleAxis(F(45), V3(0, 1, 0)), 0.02);
  // Two equal rotations still give a result a little off the input.
  EXPECT_NE(Q::Slerp(from, from, F::Half), from);
  // The offset comes with the arc-cosine table, whose last entry is above zero, and it has to stay
  // within 0.01 per component.
  ExpectNear(Q::Slerp(from, from, F::Half), from, 0.01);
  // The shorter way round: a negated target is used as its negation.
  const Q negated(-to.x, -to.y, -to.z, -to.w);
  // A step larger than the remaining 90 degrees returns the target itself, bit for bit, without
  // overshooting.
  EXPECT_EQ(Q::RotateTowards(from, to, F(1000)), to);
  EXPECT_EQ(Q::RotateTowards(from, negated, F(1000)), Q::Multiply(negated, -F::One));
  // 45 of the 90 degrees is half the way, so the result must be close to a 45 degree turn.
  ExpectNear(Q::RotateTowards(from, to, F(45)), Q::AngleAxis(F(45), V3(0, 1, 0)), 0.02);
}

TEST(FixedPointQuaternions, AnglesAndFromToRotations) {
  const F angle = Q::Angle(Q::identity, Q::identity);
  EXPECT_NE(angle, F::Zero);
  // This is twice the last arc-cosine entry: 0.03527 radians is 2.02 degrees, doubled 4.04. Equal
  // rotations therefore cannot be recognised by an angle of zero.
  EXPECT_NEAR(angle.AsDouble(), 4.04, 0.01);
  EXPECT_NEAR(Q::Angle(Q::identity, Q::AngleAxis(F(90), V3(1, 0, 0))).AsDouble(), 90.0, 1.0);
  ExpectNear(Q::FromToRotation(V3(0, 0, 1), V3(0, 0, 1)), Q::identity, 1e-6);
  // For opposite vectors the cross product is zero and so is 1 + dot, which leaves no axis. The
  // result is the zero quaternion, which is not a rotation, so a caller has to handle this case
  // itself.
  EXPECT_EQ(Q::FromToRotation(V3(1, 0, 0), V3(-1, 0, 0)), Q(F::Zero, F::Zero, F::Zero, F::Zero));
  ExpectNear(Q::FromToRotation(V3(1, 0, 0), V3(0, 1, 0)) * V3(1, 0, 0), V3(0, 1, 0), 1e-5);
  Q set;
  set.SetFromToRotation(V3(1, 0, 0), V3(0, 1, 0));
  EXPECT_EQ(set, Q::FromToRotation(V3(1, 0, 0), V3(0, 1, 0)));
  // LookRotation turns the z axis into the given direction, so z itself gives the identity.
  ExpectNear(Q::LookRotation(V3(0, 0, 1)), Q::identity, 1e-6);
  ExpectNear(Q::LookRotation(V3(1, 0, 0)) * V3(0, 0, 1), V3(1, 0, 0), 1e-5);
  // Huge vectors wrap their squared lengths; the rotation still comes back without failing.
  EXPECT_NO_THROW(Q::FromToRotation(V3(60000, 60000, 60000), V3(1, 0, 0)));
  // The four squares add up to 14400000000, far above the 2^31 that the integer part can hold, so
  // only the absence of an exception is checked, not the length.
  Q huge(F(60000), F(60000), F(60000), F(60000));
  EXPECT_NO_THROW(huge.Normalize());
}

}  // namespace
}  // namespace crisp
