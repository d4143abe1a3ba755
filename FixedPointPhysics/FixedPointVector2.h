// FixedPointVector2: the deterministic 2D vector of the game code; components are FixedPoint64.
//
// Every form of an operation (returning, by-reference with `result`, operator, in place) computes
// the same bits. The grouping matters: division by a scalar goes through the reciprocal
// (f = One / divider, then c * f), unlike FixedPointVector3, which divides each component.
// Plain value (16 bytes); only Set, Scale(other) and Normalize() change the vector they are called on.
#pragma once

#include <string>

#include "FixedPointPhysics/FixedPoint64.h"

namespace crisp {

struct FixedPointVector3;

struct FixedPointVector2 {
  FixedPoint64 x;
  FixedPoint64 y;

  constexpr FixedPointVector2() = default;
  constexpr FixedPointVector2(FixedPoint64 x_, FixedPoint64 y_) : x(x_), y(y_) {}
  constexpr explicit FixedPointVector2(FixedPoint64 value) : x(value), y(value) {}
  constexpr void Set(FixedPoint64 x_, FixedPoint64 y_) {
    x = x_;
    y = y_;
  }

  static constexpr FixedPointVector2 zero();
  static constexpr FixedPointVector2 one();
  static constexpr FixedPointVector2 right();
  static constexpr FixedPointVector2 left();
  static constexpr FixedPointVector2 up();
  static constexpr FixedPointVector2 down();

  // Sum, difference, negation.
  static FixedPointVector2 Add(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Add(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPointVector2& result);
  static FixedPointVector2 Subtract(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Subtract(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPointVector2& result);
  static FixedPointVector2 Negate(const FixedPointVector2& value);
  static void Negate(const FixedPointVector2& value, FixedPointVector2& result);

  // Component product (x1 * x2, y1 * y2).
  static FixedPointVector2 Multiply(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Multiply(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPointVector2& result);
  static FixedPointVector2 Scale(const FixedPointVector2& value1, const FixedPointVector2& value2);
  void Scale(const FixedPointVector2& other);
  // Scaling by a scalar.
  static FixedPointVector2 Multiply(const FixedPointVector2& value1, FixedPoint64 scaleFactor);
  static void Multiply(const FixedPointVector2& value1, FixedPoint64 scaleFactor, FixedPointVector2& result);
  // Component quotient (x1 / x2, y1 / y2).
  static FixedPointVector2 Divide(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Divide(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPointVector2& result);
  // Division by a scalar through its reciprocal.
  static FixedPointVector2 Divide(const FixedPointVector2& value1, FixedPoint64 divider);
  static void Divide(const FixedPointVector2& value1, FixedPoint64 divider, FixedPointVector2& result);

  // Dot product and lengths. Lengths of wrapped (negative) squares count as Sqrt(MaxValue).
  static FixedPoint64 Dot(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Dot(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64& result);
  FixedPoint64 sqrMagnitude() const;
  FixedPoint64 magnitude() const;
  FixedPoint64 LengthSquared() const;
  static FixedPoint64 Distance(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Distance(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64& result);
  static FixedPoint64 DistanceSquared(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void DistanceSquared(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64& result);

  // Normalisation: each component times One / magnitude; the zero vector stays zero.
  void Normalize();
  static FixedPointVector2 Normalize(const FixedPointVector2& value);
  static void Normalize(const FixedPointVector2& value, FixedPointVector2& result);
  FixedPointVector2 normalized() const;
  // Always rescales to maxLength, also a shorter vector.
  static FixedPointVector2 ClampMagnitude(const FixedPointVector2& vector, FixedPoint64 maxLength);

  static FixedPointVector2 Min(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Min(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPointVector2& result);
  static FixedPointVector2 Max(const FixedPointVector2& value1, const FixedPointVector2& value2);
  static void Max(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPointVector2& result);
  // Per component min(value, max), then max(that, min).
  static FixedPointVector2 Clamp(const FixedPointVector2& value1, const FixedPointVector2& min, const FixedPointVector2& max);
  static void Clamp(const FixedPointVector2& value1, const FixedPointVector2& min, const FixedPointVector2& max,
                    FixedPointVector2& result);

  // Lerp clamps amount to [0, One]; LerpUnclamped does not.
  static FixedPointVector2 Lerp(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64 amount);
  static FixedPointVector2 LerpUnclamped(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64 amount);
  static void LerpUnclamped(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64 amount,
                            FixedPointVector2& result);
  // Curves: the FixedPointMath function of the same name on x and on y.
  static FixedPointVector2 Barycentric(const FixedPointVector2& value1, const FixedPointVector2& value2,
                                       const FixedPointVector2& value3, FixedPoint64 amount1, FixedPoint64 amount2);
  static void Barycentric(const FixedPointVector2& value1, const FixedPointVector2& value2, const FixedPointVector2& value3,
                          FixedPoint64 amount1, FixedPoint64 amount2, FixedPointVector2& result);
  static FixedPointVector2 CatmullRom(const FixedPointVector2& value1, const FixedPointVector2& value2,
                                      const FixedPointVector2& value3, const FixedPointVector2& value4, FixedPoint64 amount);
  static void CatmullRom(const FixedPointVector2& value1, const FixedPointVector2& value2, const FixedPointVector2& value3,
                         const FixedPointVector2& value4, FixedPoint64 amount, FixedPointVector2& result);
  static FixedPointVector2 Hermite(const FixedPointVector2& value1, const FixedPointVector2& tangent1,
                                   const FixedPointVector2& value2, const FixedPointVector2& tangent2, FixedPoint64 amount);
  static void Hermite(const FixedPointVector2& value1, const FixedPointVector2& tangent1, const FixedPointVector2& value2,
                      const FixedPointVector2& tangent2, FixedPoint64 amount, FixedPointVector2& result);
  static FixedPointVector2 SmoothStep(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64 amount);
  static void SmoothStep(const FixedPointVector2& value1, const FixedPointVector2& value2, FixedPoint64 amount,
                         FixedPointVector2& result);

  // vector - normal * (2 * Dot(vector, normal)).
  static FixedPointVector2 Reflect(const FixedPointVector2& vector, const FixedPointVector2& normal);
  static void Reflect(const FixedPointVector2& vector, const FixedPointVector2& normal, FixedPointVector2& result);
  // Zero when onNormal's squared length is below Epsilon; one division per component.
  static FixedPointVector2 Project(const FixedPointVector2& vector, const FixedPointVector2& onNormal);
  // Degrees, with the accuracy of the arc-cosine table (a vector with itself gives about 2.02).
  static FixedPoint64 Angle(const FixedPointVector2& a, const FixedPointVector2& b);

  friend FixedPointVector2 operator+(const FixedPointVector2& a, const FixedPointVector2& b) { return Add(a, b); }
  friend FixedPointVector2 operator-(const FixedPointVector2& a, const FixedPointVector2& b) { return Subtract(a, b); }
  friend FixedPointVector2 operator-(const FixedPointVector2& value) { return Negate(value); }
  friend FixedPointVector2 operator*(const FixedPointVector2& value, FixedPoint64 scale) { return Multiply(value, scale); }
  friend FixedPointVector2 operator*(FixedPoint64 scale, const FixedPointVector2& value) { return Multiply(value, scale); }
  // vector * vector is the dot product.
  friend FixedPoint64 operator*(const FixedPointVector2& a, const FixedPointVector2& b) { return Dot(a, b); }
  friend FixedPointVector2 operator/(const FixedPointVector2& a, const FixedPointVector2& b) { return Divide(a, b); }
  friend FixedPointVector2 operator/(const FixedPointVector2& value, FixedPoint64 divider) { return Divide(value, divider); }
  friend constexpr bool operator==(const FixedPointVector2& a, const FixedPointVector2& b) { return a.x == b.x && a.y == b.y; }

  template <class Other>
  bool Equals(const Other& other) const {
    if constexpr (std::is_same_v<Other, FixedPointVector2>) {
      return *this == other;
    } else {
      return false;
    }
  }
  // The integer part of x + y.
  int32_t GetHashCode() const;
  // "({0:f1}, {1:f1})" of the components as float: (1.5, -2) prints "(1.5, -2.0)".
  std::string ToString() const;
  // (x, y, 0).
  explicit operator FixedPointVector3() const;

 private:
  static const FixedPointVector2 zeroVector;
  static const FixedPointVector2 oneVector;
  static const FixedPointVector2 rightVector;
  static const FixedPointVector2 leftVector;
  static const FixedPointVector2 upVector;
  static const FixedPointVector2 downVector;
};

inline constexpr FixedPointVector2 FixedPointVector2::zeroVector{FixedPoint64::Zero, FixedPoint64::Zero};
inline constexpr FixedPointVector2 FixedPointVector2::oneVector{FixedPoint64::One, FixedPoint64::One};
inline constexpr FixedPointVector2 FixedPointVector2::rightVector{FixedPoint64::One, FixedPoint64::Zero};
inline constexpr FixedPointVector2 FixedPointVector2::leftVector{-FixedPoint64::One, FixedPoint64::Zero};
inline constexpr FixedPointVector2 FixedPointVector2::upVector{FixedPoint64::Zero, FixedPoint64::One};
inline constexpr FixedPointVector2 FixedPointVector2::downVector{FixedPoint64::Zero, -FixedPoint64::One};

constexpr FixedPointVector2 FixedPointVector2::zero() { return zeroVector; }
constexpr FixedPointVector2 FixedPointVector2::one() { return oneVector; }
constexpr FixedPointVector2 FixedPointVector2::right() { return rightVector; }
constexpr FixedPointVector2 FixedPointVector2::left() { return leftVector; }
constexpr FixedPointVector2 FixedPointVector2::up() { return upVector; }
constexpr FixedPointVector2 FixedPointVector2::down() { return downVector; }

}  // namespace crisp
