/*
 * Does three-dimensional vector arithmetic on fixed-point numbers, including products with the 3x3
 * elements of a matrix. Most result and in-place forms assign what the returning form computes, so
 * the formula stands in one place. Lengths, distances and the zero tests rest on sums of squares,
 * and normalising and Angle build on the length. Some groupings differ from the two-dimensional
 * vector, so the two do not round alike.
 */
#include "FixedPointPhysics/FixedPointVector3.h"

#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointText.h"
#include "FixedPointPhysics/FixedPointVector2.h"
#include "FixedPointPhysics/SumOfSquaresRoot.h"

namespace crisp {

using V3 = FixedPointVector3;

V3 V3::Add(const V3& value1, const V3& value2) { return {value1.x + value2.x, value1.y + value2.y, value1.z + value2.z}; }
void V3::Add(const V3& value1, const V3& value2, V3& result) { result = Add(value1, value2); }
V3 V3::Subtract(const V3& value1, const V3& value2) {
  return {value1.x - value2.x, value1.y - value2.y, value1.z - value2.z};
}
void V3::Subtract(const V3& value1, const V3& value2, V3& result) { result = Subtract(value1, value2); }
void V3::Negate() { *this = Negate(*this); }
V3 V3::Negate(const V3& value) { return {-value.x, -value.y, -value.z}; }
void V3::Negate(const V3& value, V3& result) { result = Negate(value); }
V3 V3::Abs(const V3& other) { return {FixedPoint64::Abs(other.x), FixedPoint64::Abs(other.y), FixedPoint64::Abs(other.z)}; }

V3 V3::Scale(const V3& vecA, const V3& vecB) { return {vecA.x * vecB.x, vecA.y * vecB.y, vecA.z * vecB.z}; }
void V3::Scale(const V3& other) { *this = Scale(*this, other); }
V3 V3::Multiply(const V3& value1, FixedPoint64 scaleFactor) {
  return {value1.x * scaleFactor, value1.y * scaleFactor, value1.z * scaleFactor};
}
void V3::Multiply(const V3& value1, FixedPoint64 scaleFactor, V3& result) { result = Multiply(value1, scaleFactor); }
V3 V3::Divide(const V3& value1, FixedPoint64 scaleFactor) {
  // Each component has its own division, so each is rounded on its own; a shared reciprocal, as in
  // Normalize, could change the lowest bits.
  return {value1.x / scaleFactor, value1.y / scaleFactor, value1.z / scaleFactor};
}
void V3::Divide(const V3& value1, FixedPoint64 scaleFactor, V3& result) { result = Divide(value1, scaleFactor); }

FixedPoint64 V3::Dot(const V3& vector1, const V3& vector2) {
  return vector1.x * vector2.x + vector1.y * vector2.y + vector1.z * vector2.z;
}
// The order of the arguments sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1). Parallel vectors give zero.
V3 V3::Cross(const V3& vector1, const V3& vector2) {
  return {vector1.y * vector2.z - vector1.z * vector2.y, vector1.z * vector2.x - vector1.x * vector2.z,
          vector1.x * vector2.y - vector1.y * vector2.x};
}
void V3::Cross(const V3& vector1, const V3& vector2, V3& result) { result = Cross(vector1, vector2); }

FixedPoint64 V3::sqrMagnitude() const { return Dot(*this, *this); }
FixedPoint64 V3::magnitude() const { return SqrtOfSumOfSquares(sqrMagnitude()); }
FixedPoint64 V3::sqrMagnitudeXZ() const { return x * x + z * z; }
FixedPoint64 V3::Distance(const V3& v1, const V3& v2) { return (v1 - v2).magnitude(); }
// Height is left out: (0, 10, 0) and (3, -5, 4) have the squared distance 9 + 16 = 25, whatever
// their y values.
FixedPoint64 V3::DistanceXZ(const V3& v1, const V3& v2) { return SqrtOfSumOfSquares((v1 - v2).sqrMagnitudeXZ()); }
// Tests the squared length, not the components, so a vector with components so tiny that their
// squares round to 0 also counts as zero.
bool V3::IsZero() const { return sqrMagnitude() == FixedPoint64::Zero; }
// The bound is compared with the squared length, which spares the root; it must therefore be a
// squared length itself.
bool V3::IsNearlyZero() const { return sqrMagnitude() < ZeroEpsilonSq; }

V3 V3::Normalize(const V3& value) {
  FixedPoint64 factor = FixedPoint64::One / value.magnitude();
  return {value.x * factor, value.y * factor, value.z * factor};
}
void V3::Normalize(const V3& value, V3& result) { result = Normalize(value); }
void V3::Normalize() { *this = Normalize(*this); }
V3 V3::normalized() const { return Normalize(*this); }
V3 V3::ClampMagnitude(const V3& vector, FixedPoint64 maxLength) {
  FixedPoint64 factor = FixedPoint64::One / vector.magnitude();
  return {(vector.x * factor) * maxLength, (vector.y * factor) * maxLength, (vector.z * factor) * maxLength};
}

V3 V3::Min(const V3& value1, const V3& value2) {
  return {FixedPointMath::Min(value1.x, value2.x), FixedPointMath::Min(value1.y, value2.y),
          FixedPointMath::Min(value1.z, value2.z)};
}
void V3::Min(const V3& value1, const V3& value2, V3& result) { result = Min(value1, value2); }
V3 V3::Max(const V3& value1, const V3& value2) {
  return {FixedPointMath::Max(value1.x, value2.x), FixedPointMath::Max(value1.y, value2.y),
          FixedPointMath::Max(value1.z, value2.z)};
}
void V3::Max(const V3& value1, const V3& value2, V3& result) { result = Max(value1, value2); }
// percent is a fraction, where 1 reaches to, and it is not clamped here, unlike in the
// two-dimensional Lerp: from 2 to 6, 0.5 gives 4 and 1.5 gives 8.
V3 V3::Lerp(const V3& from, const V3& to, FixedPoint64 percent) {
  return {from.x + (to.x - from.x) * percent, from.y + (to.y - from.y) * percent, from.z + (to.z - from.z) * percent};
}

V3 V3::Project(const V3& vector, const V3& onNormal) {
  FixedPoint64 lengthSquared = Dot(onNormal, onNormal);
  if (lengthSquared < FixedPointMath::Epsilon) return zero;
  // The ratio is rounded once and then scales all three components. For (3, 4, 0) onto (2, 0, 0)
  // it is 6 / 4 = 1.5, which gives (3, 0, 0).
  FixedPoint64 k = Dot(vector, onNormal) / lengthSquared;
  return {k * onNormal.x, k * onNormal.y, k * onNormal.z};
}

// Treats p as a row vector, so each result component uses one matrix column: (1, 0, 0) yields the
// first row (M11, M12, M13). No translation is added.
V3 V3::Transform(const V3& p, const FixedPointMatrix& m) {
  return {p.x * m.M11 + p.y * m.M21 + p.z * m.M31, p.x * m.M12 + p.y * m.M22 + p.z * m.M32,
          p.x * m.M13 + p.y * m.M23 + p.z * m.M33};
}
void V3::Transform(const V3& position, const FixedPointMatrix& matrix, V3& result) { result = Transform(position, matrix); }
// Uses the rows where Transform uses the columns, so (1, 0, 0) yields (M11, M21, M31). For a pure
// rotation matrix this undoes Transform, up to rounding.
void V3::TransposedTransform(const V3& p, const FixedPointMatrix& m, V3& result) {
  result = {p.x * m.M11 + p.y * m.M12 + p.z * m.M13, p.x * m.M21 + p.y * m.M22 + p.z * m.M23,
            p.x * m.M31 + p.y * m.M32 + p.z * m.M33};
}

FixedPoint64 V3::Angle(const V3& a, const V3& b) {
  return FixedPoint64::Acos(Dot(a.normalized(), b.normalized())) * FixedPoint64::Rad2Deg;
}

// XOR ignores order, and two equal components cancel out: (5, 5, 7) hashes like 7 alone.
int32_t V3::GetHashCode() const { return x.GetHashCode() ^ y.GetHashCode() ^ z.GetHashCode(); }

std::string V3::ToString() const { return FixedPointText::Tuple({x, y, z}); }

// Drops z, so converting back to three dimensions gives z = 0.
V3::operator FixedPointVector2() const { return FixedPointVector2(x, y); }

}  // namespace crisp
