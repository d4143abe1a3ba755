/*
 * Does two-dimensional vector arithmetic on fixed-point numbers, with no state beyond the vectors
 * passed in. The returning forms hold the formulas; the forms with a result parameter and the
 * in-place ones assign what those return, so a change to a formula reaches them too. Lengths start
 * from Dot and take their root through SqrtOfSumOfSquares, and normalising and Angle build on
 * those lengths. Curves and bounds hand x and y separately to FixedPointMath. Regrouping a formula
 * can change its rounding and so its exact bits.
 */
#include "FixedPointPhysics/FixedPointVector2.h"

#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointText.h"
#include "FixedPointPhysics/FixedPointVector3.h"
#include "FixedPointPhysics/SumOfSquaresRoot.h"

namespace crisp {

using V2 = FixedPointVector2;

V2 V2::Add(const V2& value1, const V2& value2) { return {value1.x + value2.x, value1.y + value2.y}; }
// The sum is complete before it is assigned, so result may be the same object as value1 or value2.
// The other result forms work the same way.
void V2::Add(const V2& value1, const V2& value2, V2& result) { result = Add(value1, value2); }
V2 V2::Subtract(const V2& value1, const V2& value2) { return {value1.x - value2.x, value1.y - value2.y}; }
void V2::Subtract(const V2& value1, const V2& value2, V2& result) { result = Subtract(value1, value2); }
V2 V2::Negate(const V2& value) { return {-value.x, -value.y}; }
void V2::Negate(const V2& value, V2& result) { result = Negate(value); }

V2 V2::Multiply(const V2& value1, const V2& value2) { return {value1.x * value2.x, value1.y * value2.y}; }
void V2::Multiply(const V2& value1, const V2& value2, V2& result) { result = Multiply(value1, value2); }
V2 V2::Scale(const V2& value1, const V2& value2) { return Multiply(value1, value2); }
// The product is finished before *this is overwritten, so v.Scale(v) squares both components: (2,
// 3) becomes (4, 9).
void V2::Scale(const V2& other) { *this = Multiply(*this, other); }
V2 V2::Multiply(const V2& value1, FixedPoint64 scaleFactor) { return {value1.x * scaleFactor, value1.y * scaleFactor}; }
void V2::Multiply(const V2& value1, FixedPoint64 scaleFactor, V2& result) { result = Multiply(value1, scaleFactor); }
V2 V2::Divide(const V2& value1, const V2& value2) { return {value1.x / value2.x, value1.y / value2.y}; }
void V2::Divide(const V2& value1, const V2& value2, V2& result) { result = Divide(value1, value2); }
V2 V2::Divide(const V2& value1, FixedPoint64 divider) {
  // The reciprocal is rounded once and both products inherit that rounding. Dividing x and y
  // directly could differ in the lowest bits.
  FixedPoint64 factor = FixedPoint64::One / divider;
  return {value1.x * factor, value1.y * factor};
}
void V2::Divide(const V2& value1, FixedPoint64 divider, V2& result) { result = Divide(value1, divider); }

FixedPoint64 V2::Dot(const V2& value1, const V2& value2) { return value1.x * value2.x + value1.y * value2.y; }
void V2::Dot(const V2& value1, const V2& value2, FixedPoint64& result) { result = Dot(value1, value2); }
FixedPoint64 V2::sqrMagnitude() const { return Dot(*this, *this); }
// The sum of squares can overflow to a negative number, so the root goes through the helper, which
// covers that case, and not through a plain square root.
FixedPoint64 V2::magnitude() const { return SqrtOfSumOfSquares(sqrMagnitude()); }
FixedPoint64 V2::LengthSquared() const { return sqrMagnitude(); }
// Needs no root, so it is the cheaper form for comparing distances: (1, 2) and (4, 6) differ by
// (-3, -4), which gives 25.
FixedPoint64 V2::DistanceSquared(const V2& value1, const V2& value2) { return (value1 - value2).sqrMagnitude(); }
void V2::DistanceSquared(const V2& value1, const V2& value2, FixedPoint64& result) { result = DistanceSquared(value1, value2); }
FixedPoint64 V2::Distance(const V2& value1, const V2& value2) { return SqrtOfSumOfSquares(DistanceSquared(value1, value2)); }
void V2::Distance(const V2& value1, const V2& value2, FixedPoint64& result) { result = Distance(value1, value2); }

// There is no test for a zero length: a zero vector comes out as zero because both components are
// 0 when multiplied by the factor.
V2 V2::Normalize(const V2& value) {
  FixedPoint64 factor = FixedPoint64::One / value.magnitude();
  return {value.x * factor, value.y * factor};
}
void V2::Normalize(const V2& value, V2& result) { result = Normalize(value); }
void V2::Normalize() { *this = Normalize(*this); }
V2 V2::normalized() const { return Normalize(*this); }
V2 V2::ClampMagnitude(const V2& vector, FixedPoint64 maxLength) {
  FixedPoint64 factor = FixedPoint64::One / vector.magnitude();
  // Scales to unit length first and to maxLength second. Multiplying factor by maxLength
  // beforehand would round differently. With (3, 4) and maxLength 2 the factor is about 0.2 and
  // the result about (1.2, 1.6).
  return {(vector.x * factor) * maxLength, (vector.y * factor) * maxLength};
}

// Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
V2 V2::Min(const V2& value1, const V2& value2) {
  return {FixedPointMath::Min(value1.x, value2.x), FixedPointMath::Min(value1.y, value2.y)};
}
void V2::Min(const V2& value1, const V2& value2, V2& result) { result = Min(value1, value2); }
V2 V2::Max(const V2& value1, const V2& value2) {
  return {FixedPointMath::Max(value1.x, value2.x), FixedPointMath::Max(value1.y, value2.y)};
}
void V2::Max(const V2& value1, const V2& value2, V2& result) { result = Max(value1, value2); }
// Max runs last, so min wins when the bounds are crossed: value 5 with min 10 and max 3 becomes 3,
// then 10.
V2 V2::Clamp(const V2& value1, const V2& min, const V2& max) { return Max(Min(value1, max), min); }
void V2::Clamp(const V2& value1, const V2& min, const V2& max, V2& result) { result = Clamp(value1, min, max); }

V2 V2::Lerp(const V2& value1, const V2& value2, FixedPoint64 amount) {
  return LerpUnclamped(value1, value2, FixedPointMath::Clamp(amount, FixedPoint64::Zero, FixedPoint64::One));
}
V2 V2::LerpUnclamped(const V2& value1, const V2& value2, FixedPoint64 amount) {
  // Amounts outside 0 to 1 extrapolate along the line: from 2 to 6 with amount 1.5 gives 2 + 4 *
  // 1.5 = 8, where Lerp would stop at 6.
  return {value1.x + (value2.x - value1.x) * amount, value1.y + (value2.y - value1.y) * amount};
}
void V2::LerpUnclamped(const V2& value1, const V2& value2, FixedPoint64 amount, V2& result) {
  result = LerpUnclamped(value1, value2, amount);
}

V2 V2::Barycentric(const V2& value1, const V2& value2, const V2& value3, FixedPoint64 amount1, FixedPoint64 amount2) {
  return {FixedPointMath::Barycentric(value1.x, value2.x, value3.x, amount1, amount2),
          FixedPointMath::Barycentric(value1.y, value2.y, value3.y, amount1, amount2)};
}
void V2::Barycentric(const V2& value1, const V2& value2, const V2& value3, FixedPoint64 amount1, FixedPoint64 amount2,
                     V2& result) {
  result = Barycentric(value1, value2, value3, amount1, amount2);
}
V2 V2::CatmullRom(const V2& value1, const V2& value2, const V2& value3, const V2& value4, FixedPoint64 amount) {
  return {FixedPointMath::CatmullRom(value1.x, value2.x, value3.x, value4.x, amount),
          FixedPointMath::CatmullRom(value1.y, value2.y, value3.y, value4.y, amount)};
}
void V2::CatmullRom(const V2& value1, const V2& value2, const V2& value3, const V2& value4, FixedPoint64 amount,
                    V2& result) {
  result = CatmullRom(value1, value2, value3, value4, amount);
}
// Arguments alternate point, tangent, point, tangent. All four are vectors, so the compiler does
// not catch a swapped pair.
V2 V2::Hermite(const V2& value1, const V2& tangent1, const V2& value2, const V2& tangent2, FixedPoint64 amount) {
  return {FixedPointMath::Hermite(value1.x, tangent1.x, value2.x, tangent2.x, amount),
          FixedPointMath::Hermite(value1.y, tangent1.y, value2.y, tangent2.y, amount)};
}
void V2::Hermite(const V2& value1, const V2& tangent1, const V2& value2, const V2& tangent2, FixedPoint64 amount,
                 V2& result) {
  result = Hermite(value1, tangent1, value2, tangent2, amount);
}
V2 V2::SmoothStep(const V2& value1, const V2& value2, FixedPoint64 amount) {
  return {FixedPointMath::SmoothStep(value1.x, value2.x, amount), FixedPointMath::SmoothStep(value1.y, value2.y, amount)};
}
void V2::SmoothStep(const V2& value1, const V2& value2, FixedPoint64 amount, V2& result) {
  result = SmoothStep(value1, value2, amount);
}

V2 V2::Reflect(const V2& vector, const V2& normal) {
  // The dot product is doubled by addition. The normal is used at the length given, so a mirror
  // image needs a unit normal: (1, -1) with (0, 1) has dot -1, twiceDot -2 and result (1, 1),
  // while (0, 2) would give (1, 7).
  FixedPoint64 twiceDot = Dot(vector, normal) + Dot(vector, normal);
  return {vector.x - normal.x * twiceDot, vector.y - normal.y * twiceDot};
}
void V2::Reflect(const V2& vector, const V2& normal, V2& result) { result = Reflect(vector, normal); }

V2 V2::Project(const V2& vector, const V2& onNormal) {
  FixedPoint64 lengthSquared = Dot(onNormal, onNormal);
  // Keeps a zero or tiny onNormal away from the divisions below.
  if (lengthSquared < FixedPointMath::Epsilon) return zero();
  FixedPoint64 dot = Dot(vector, onNormal);
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4) onto (2, 0)
  // has dot 6 and squared length 4, so x is 2 * 6 / 4 = 3. The product comes before the division,
  // so it has to fit the number range.
  return {(onNormal.x * dot) / lengthSquared, (onNormal.y * dot) / lengthSquared};
}

FixedPoint64 V2::Angle(const V2& a, const V2& b) {
  // Normalising both inputs leaves only their directions to count. The result has no sign and does
  // not tell which way to turn. A zero vector stays zero when normalised, so its dot product is 0
  // and the angle comes out near 90 degrees, not 0.
  return FixedPoint64::Acos(Dot(a.normalized(), b.normalized())) * FixedPoint64::Rad2Deg;
}

// Equal vectors hash alike, but so do many different ones: (1, 3) and (3, 1) both give 4, and
// (1.5, 2.5) does too.
int32_t V2::GetHashCode() const { return (x + y).AsInt(); }

std::string V2::ToString() const { return FixedPointText::Tuple({x, y}); }

V2::operator FixedPointVector3() const { return FixedPointVector3(x, y, FixedPoint64::Zero); }

}  // namespace crisp
