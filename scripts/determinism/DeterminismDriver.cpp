// Determinism driver: runs every fixed-point operation over a fixed, seeded set of operands and
// prints one digest per group and one over everything. Built by run-variants.sh with several
// compilers, optimisation levels and processors; all builds must print the same lines.
// Uses only FixedPointPhysics/ (no other part of the framework).
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "FixedPointPhysics/ArgumentOutOfRangeException.h"
#include "FixedPointPhysics/BitCast.h"
#include "FixedPointPhysics/Bounds.h"
#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointLut.h"
#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "FixedPointPhysics/FixedPointVector2.h"
#include "FixedPointPhysics/FixedPointVector3.h"

namespace {

using crisp::Bounds;
using F = crisp::FixedPoint64;
using FM = crisp::FixedPointMath;
using M = crisp::FixedPointMatrix;
using Q = crisp::FixedPointQuaternion;
using V2 = crisp::FixedPointVector2;
using V3 = crisp::FixedPointVector3;

// FNV-1a over little-endian bytes, whatever the host's byte order.
class Digest {
 public:
  // The count goes up once per 64-bit word, not per byte or per object: a V3 adds three, a matrix
  // nine.
  void Add(uint64_t value) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(value >> (8 * i)));
    ++count_;
  }
  void Add(int64_t value) { Add(static_cast<uint64_t>(value)); }
  // Sign-extended first, so an int of -1 gives the same eight bytes as an int64_t of -1.
  void Add(int value) { Add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
  void Add(bool value) { Add(static_cast<uint64_t>(value)); }
  void Add(F value) { Add(value.RawValue()); }
  // Floating-point values enter by bit pattern, so 0.0 and -0.0 differ, as do NaNs with different
  // payloads.
  void Add(float value) { Add(static_cast<uint64_t>(crisp::BitCast<uint32_t>(value))); }
  void Add(double value) { Add(crisp::BitCast<uint64_t>(value)); }
  // The length follows the characters to mark where a text ends; otherwise "ab" then "c" would
  // feed the same bytes as "a" then "bc". The cast gives the same byte whether char is signed or
  // not.
  void Add(const std::string& text) {
    for (char c : text) Byte(static_cast<uint8_t>(c));
    Add(static_cast<uint64_t>(text.size()));
  }
  void Add(const V2& v) { Add(v.x), Add(v.y); }
  void Add(const V3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const Q& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  void Add(const M& m) {
    for (F e : {m.M11, m.M12, m.M13, m.M21, m.M22, m.M23, m.M31, m.M32, m.M33}) Add(e);
  }
  uint64_t value() const { return hash_; }
  long count() const { return count_; }

 private:
  void Byte(uint8_t b) {
    hash_ ^= b;
    hash_ *= 0x100000001B3ULL;
  }
  uint64_t hash_ = 0xCBF29CE484222325ULL;
  long count_ = 0;
};

// Draws operands from the 64-bit Mersenne Twister, whose output the C++ standard fixes for a given
// seed. The standard distributions are not fixed that way, so values are shaped here with shifts
// and remainders only. Each draw advances the sequence, so adding or reordering draws changes the
// operands that follow.
class Operands {
 public:
  explicit Operands(uint64_t seed) : random_(seed) {}
  uint64_t Bits() { return random_(); }
  // Any raw value: random magnitude and sign, boundaries now and then.
  F Any() {
    // One draw settles several choices through different bits: the low four pick the boundary case
    // (1 in 16), the bits above them index the table; otherwise the low six give the shift and bit
    // 8 the sign.
    uint64_t pick = random_();
    if (pick % 16 == 0) {
      static const int64_t edges[] = {0, 1, -1, F::ONE, -F::ONE, F::MAX_VALUE, F::MIN_VALUE, F::MIN_VALUE + 1,
                                      F::PI, F::PI_OVER_2, F::PI_TIMES_2, int64_t{1} << 62};
      return F::FromRaw(edges[(pick >> 4) % std::size(edges)]);
    }
    // A shift of 0 to 63 spreads the magnitudes evenly over bit lengths instead of crowding them
    // near the top: a shift of 60 leaves a value from 0 to 15.
    uint64_t bits = random_() >> (pick % 64);
    // Negated as unsigned, where wrapping is defined; negating the smallest signed value would
    // overflow.
    return F::FromRaw(static_cast<int64_t>((pick >> 8) & 1 ? 0 - bits : bits));
  }
  // Values of everyday size: |v| below 2^(k - 32) for k up to 44.
  F Moderate() {
    uint64_t pick = random_();
    // The shift is at least 20, so at most 44 bits remain and the signed negation below cannot
    // overflow.
    int64_t bits = static_cast<int64_t>(random_() >> (20 + pick % 44));
    return F::FromRaw((pick >> 8) & 1 ? -bits : bits);
  }
  // The remainder runs from 0 to 2 * ONE, so the result covers -ONE to ONE with both ends
  // included.
  F Unit() { return F::FromRaw(static_cast<int64_t>(random_() % (2 * F::ONE + 1)) - F::ONE); }
  // Braces evaluate their elements from left to right, which fixes the order of the draws;
  // parentheses would leave it to the compiler.
  V2 Vector2() { return {Moderate(), Moderate()}; }
  V3 Vector3() { return {Moderate(), Moderate(), Moderate()}; }
  Q Quaternion() { return {Unit(), Unit(), Unit(), Unit()}; }
  M Matrix() { return {Moderate(), Moderate(), Moderate(), Moderate(), Moderate(), Moderate(), Moderate(), Moderate(), Moderate()}; }

 private:
  std::mt19937_64 random_;
};

// The round counts are part of the result: changing one changes the digests, so only builds with
// equal counts can be compared.
constexpr int kScalarRounds = 200000;
constexpr int kCompositeRounds = 20000;

void Tables(Digest& d) {
  for (int i = 0; i < crisp::FixedPointLut::Size; ++i) {
    d.Add(crisp::FixedPointLut::SinLut[i]);
    d.Add(crisp::FixedPointLut::TanLut[i]);
    d.Add(crisp::FixedPointLut::AcosLut[i]);
  }
}

// Covers the scalar operators and rounding on unrestricted operands. Zero and the extreme values
// are among them, so results for a zero divisor or an overflow count towards the digest too. The
// comma operator keeps the calls in written order.
void Arithmetic(Digest& d) {
  // Each group has its own generator and seed, so a change to the draws in one leaves the other
  // groups' lines as they were.
  Operands o(1);
  for (int i = 0; i < kScalarRounds; ++i) {
    F x = o.Any();
    F y = o.Any();
    d.Add(x + y), d.Add(x - y), d.Add(x * y), d.Add(x / y), d.Add(x % y), d.Add(-x);
    d.Add(F::OverflowAdd(x, y)), d.Add(F::OverflowSub(x, y)), d.Add(F::OverflowMul(x, y));
    d.Add(F::FastMod(x, y)), d.Add(F::FastAbs(x)), d.Add(F::Abs(x)), d.Add(F::Sign(x));
    d.Add(F::Floor(x)), d.Add(F::Ceiling(x)), d.Add(F::Round(x));
    d.Add(x < y), d.Add(x.GetHashCode()), d.Add(x.CompareTo(y)), d.Add(x.AsInt()), d.Add(x.AsLong());
    // Setting the lowest bit keeps the argument from being zero.
    d.Add(F::CountLeadingZeroes(static_cast<uint64_t>(x.RawValue()) | 1));
  }
}

void Roots(Digest& d) {
  Operands o(2);
  for (int i = 0; i < kScalarRounds; ++i) {
    // The mask removes the sign bit, so this loop takes roots of non-negative values only; a
    // negative one is tried once below.
    F x = F::FromRaw(o.Any().RawValue() & F::MAX_VALUE);
    d.Add(F::Sqrt(x));
  }
  // The message and parameter name enter the digest as one text, giving 200001 entries in all. A
  // build that did not throw would show a different digest and one entry fewer.
  try {
    F::Sqrt(F::FromRaw(-1));
  } catch (const crisp::ArgumentOutOfRangeException& e) {
    d.Add(std::string(e.what()) + e.ParamName());
  }
}

void Trigonometry(Digest& d) {
  Operands o(3);
  for (int i = 0; i < kScalarRounds; ++i) {
    // Odd rounds take any angle, even ones an everyday size. The inverse functions get an
    // unrestricted argument every fourth round, so inputs outside -1 to 1 are covered as well.
    F angle = i % 2 ? o.Any() : o.Moderate();
    F unit = i % 4 == 0 ? o.Any() : o.Unit();
    F y = o.Any();
    bool flipHorizontal = false, flipVertical = false;
    // The comma operator completes the call before the two flags are read; as arguments of one
    // call their order would be open.
    d.Add(F::ClampSinValue(angle.RawValue(), flipHorizontal, flipVertical)), d.Add(flipHorizontal), d.Add(flipVertical);
    d.Add(F::Sin(angle)), d.Add(F::Cos(angle)), d.Add(F::Tan(angle)), d.Add(F::FastSin(angle)), d.Add(F::FastCos(angle));
    d.Add(F::Acos(unit)), d.Add(F::Asin(unit)), d.Add(F::Atan(y)), d.Add(F::Atan2(y, angle));
  }
}

void Conversions(Digest& d) {
  Operands o(4);
  for (int i = 0; i < kScalarRounds; ++i) {
    uint64_t bits = o.Bits();
    // Random bit patterns also produce NaNs, infinities and numbers far beyond the fixed-point
    // range, so their conversion is compared too.
    d.Add(F(crisp::BitCast<double>(bits)));
    d.Add(F(crisp::BitCast<float>(static_cast<uint32_t>(bits))));
    // The shift leaves a magnitude of at most 2^33, and the division adds a fraction: ordinary
    // values up to about 1.2 billion.
    d.Add(F(static_cast<double>(static_cast<int64_t>(bits) >> 30) / 7.0));
    F x = o.Any();
    d.Add(x.AsFloat()), d.Add(x.AsDouble()), d.Add(static_cast<int64_t>(x));
    // Text is sampled every 50th round, 4000 in all, to limit the cost of formatting.
    if (i % 50 == 0) d.Add(x.ToString());
  }
}

void ScalarMath(Digest& d) {
  Operands o(5);
  for (int i = 0; i < kScalarRounds / 4; ++i) {
    // Declarators in one declaration are initialised in order, so the draws are fixed. t lies
    // between -1 and 1, so the interpolations also see negative amounts.
    F a = o.Moderate(), b = o.Moderate(), c = o.Moderate(), e = o.Moderate(), t = o.Unit();
    d.Add(FM::Lerp(a, b, t)), d.Add(FM::InverseLerp(a, b, t)), d.Add(FM::Barycentric(a, b, c, t, e));
    d.Add(FM::CatmullRom(a, b, c, e, t)), d.Add(FM::Hermite(a, b, c, e, t)), d.Add(FM::SmoothStep(a, b, t));
    d.Add(FM::Clamp(a, b, c)), d.Add(FM::Max(a, b, c)), d.Add(FM::Min(a, b)), d.Add(FM::Distance(a, b));
  }
}

void Vectors(Digest& d) {
  Operands o(6);
  for (int i = 0; i < kCompositeRounds; ++i) {
    V2 a = o.Vector2(), b = o.Vector2(), c = o.Vector2(), e = o.Vector2();
    F s = o.Moderate(), t = o.Unit();
    d.Add(a + b), d.Add(a - b), d.Add(-a), d.Add(a * s), d.Add(a / s), d.Add(a / b), d.Add(a * b);
    d.Add(V2::Scale(a, b)), d.Add(a.magnitude()), d.Add(V2::Distance(a, b)), d.Add(V2::DistanceSquared(a, b));
    d.Add(a.normalized()), d.Add(V2::ClampMagnitude(a, s)), d.Add(V2::Clamp(a, b, c)), d.Add(V2::Lerp(a, b, s));
    d.Add(V2::LerpUnclamped(a, b, s)), d.Add(V2::Barycentric(a, b, c, t, s)), d.Add(V2::CatmullRom(a, b, c, e, t));
    d.Add(V2::Hermite(a, b, c, e, t)), d.Add(V2::SmoothStep(a, b, t)), d.Add(V2::Reflect(a, b));
    d.Add(V2::Project(a, b)), d.Add(V2::Angle(a, b)), d.Add(a.GetHashCode());

    V3 p = o.Vector3(), q = o.Vector3();
    M m = o.Matrix();
    d.Add(p + q), d.Add(p - q), d.Add(-p), d.Add(p * s), d.Add(p / s), d.Add(p * q), d.Add(p % q);
    d.Add(V3::Abs(p)), d.Add(V3::Scale(p, q)), d.Add(p.magnitude()), d.Add(p.sqrMagnitudeXZ());
    d.Add(V3::Distance(p, q)), d.Add(V3::DistanceXZ(p, q)), d.Add(p.IsZero()), d.Add(p.IsNearlyZero());
    d.Add(p.normalized()), d.Add(V3::ClampMagnitude(p, s)), d.Add(V3::Min(p, q)), d.Add(V3::Max(p, q));
    d.Add(V3::Lerp(p, q, s)), d.Add(V3::Project(p, q)), d.Add(V3::Transform(p, m)), d.Add(V3::Angle(p, q));
    V3 transposed;
    V3::TransposedTransform(p, m, transposed);
    d.Add(transposed), d.Add(p.GetHashCode());
    // The comma keeps both calls under the condition; a semicolon between them would print the
    // second text every round.
    if (i % 20 == 0) d.Add(a.ToString()), d.Add(p.ToString());

    std::vector<V3> points{p, q, o.Vector3()};
    Bounds box = Bounds::GetInstance(points);
    // Both points are drawn independently of the box, so despite its name the first may lie
    // outside it.
    V3 inside = o.Vector3(), probe = o.Vector3();
    d.Add(box.min()), d.Add(box.max()), d.Add(box.Countain(inside)), d.Add(box.GetClosest(probe));
  }
}

void Matrices(Digest& d) {
  Operands o(7);
  for (int i = 0; i < kCompositeRounds; ++i) {
    M a = o.Matrix(), b = o.Matrix();
    F s = o.Moderate(), angle = o.Moderate();
    V3 axis = o.Vector3(), forward = o.Vector3(), up = o.Vector3();
    d.Add(a * b), d.Add(a + b), d.Add(a - b), d.Add(M::Multiply(a, s)), d.Add(M::Transpose(a));
    d.Add(a.Determinant()), d.Add(a.Trace()), d.Add(M::Inverse(a));
    M inverted;
    M::Invert(a, inverted);
    d.Add(inverted);
    d.Add(M::CreateRotationX(angle)), d.Add(M::CreateRotationY(angle)), d.Add(M::CreateRotationZ(angle));
    F roll = o.Moderate();
    d.Add(M::CreateFromYawPitchRoll(angle, s, roll)), d.Add(M::AngleAxis(angle, axis));
    d.Add(M::LookAt(forward, up)), d.Add(M::CreateFromLookAt(forward, up)), d.Add(a.eulerAngles());
    M absolute;
    FM::Absolute(a, absolute);
    d.Add(absolute), d.Add(a.GetHashCode());
    if (i % 20 == 0) d.Add(a.ToString());
  }
}

void Quaternions(Digest& d) {
  Operands o(8);
  for (int i = 0; i < kCompositeRounds; ++i) {
    Q a = o.Quaternion(), b = o.Quaternion();
    F t = o.Unit(), degrees = o.Moderate();
    V3 v = o.Vector3(), w = o.Vector3();
    d.Add(a + b), d.Add(a - b), d.Add(a * b), d.Add(a * t), d.Add(a * v), d.Add(Q::Dot(a, b));
    d.Add(Q::Conjugate(a)), d.Add(Q::Inverse(a));
    // Normalize changes its object, so it works on a copy; a is needed unchanged below.
    Q n = a;
    n.Normalize();
    d.Add(n), d.Add(Q::Lerp(a, b, t)), d.Add(Q::LerpUnclamped(a, b, degrees)), d.Add(Q::Slerp(a, b, t));
    // Operands are drawn into variables first: the order of evaluation of arguments is unspecified.
    F pitch = o.Moderate(), roll = o.Moderate();
    M m = o.Matrix();
    d.Add(Q::RotateTowards(a, b, degrees)), d.Add(Q::Euler(degrees, pitch, roll));
    d.Add(Q::AngleAxis(degrees, v)), d.Add(Q::CreateFromMatrix(m)), d.Add(Q::LookRotation(v, w));
    d.Add(Q::FromToRotation(v, w)), d.Add(a.eulerAngles()), d.Add(Q::Angle(a, b));
    if (i % 20 == 0) d.Add(a.ToString());
  }
}

}  // namespace

int main() {
  struct Group {
    const char* name;
    void (*run)(Digest&);
  };
  const Group groups[] = {{"tables", Tables},           {"arithmetic", Arithmetic}, {"roots", Roots},
                          {"trigonometry", Trigonometry}, {"conversions", Conversions}, {"math", ScalarMath},
                          {"vectors", Vectors},         {"matrices", Matrices},     {"quaternions", Quaternions}};
  // Fed with the group digests in table order, so one differing result changes its group's line
  // and the last line, and reordering the table changes only the last digest.
  Digest all;
  for (const Group& group : groups) {
    Digest d;
    group.run(d);
    // The cast matches %llx, since uint64_t is a different type on some platforms.
    std::printf("%-13s %016llx %ld\n", group.name, static_cast<unsigned long long>(d.value()), d.count());
    all.Add(d.value());
  }
  std::printf("%-13s %016llx\n", "all", static_cast<unsigned long long>(all.value()));
  return 0;
}
