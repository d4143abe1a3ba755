// Value types: the conventions that the rest of the engine relies on.
#include <gtest/gtest.h>

#include <limits>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"

namespace crisp::platform {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(QuaternionTest, EulerAxesTurnTheWayTheyShould) {
  // z alone turns in the screen plane (x towards y); y turns z towards x; x turns y towards z.
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::up(), Vector3::forward());
  // Order: z first, then x, then y.
  const Quaternion combined = Quaternion::Euler(30, 40, 50);
  const Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                            Quaternion::AngleAxis(50, Vector3::forward());
  EXPECT_TRUE(Quaternion::Approximately(combined, manual));
}

TEST(QuaternionTest, EulerAnglesRoundTripInDegreesFromZeroTo360) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 330}, {80, 170, 260}, {300, 45, 10}};
  for (Vector3 e : cases) ExpectNear(Quaternion::Euler(e).eulerAngles(), e, 2e-3f);
  // Gimbal lock keeps the rotation, though not the split between y and z.
  const Quaternion locked = Quaternion::Euler(90, 30, 20);
  EXPECT_TRUE(Quaternion::Approximately(Quaternion::Euler(locked.eulerAngles()), locked));
}

TEST(QuaternionTest, InverseUndoesAndAngleAxisRoundTrips) {
  const Quaternion q = Quaternion::AngleAxis(75, Vector3{1, 2, 3});
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3{4, 5, 6}), Vector3{4, 5, 6});
  float angle = 0;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75, 1e-3);
  ExpectNear(axis, Vector3{1, 2, 3}.normalized());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90, 1e-3);
}

// Rotations arrive from documents with any numbers in them: a component so large that its square
// overflows still gives a unit rotation in its direction, and one that is not finite gives none.
TEST(QuaternionTest, NormalizeKeepsTheDirectionOfHugeComponents) {
  const Quaternion huge = Quaternion::Normalize({2, 0, 1e37f, 0});
  EXPECT_FLOAT_EQ(huge.z, 1.0f);
  EXPECT_NEAR(huge.x, 2e-37f, 1e-40f);
  const Quaternion balanced = Quaternion::Normalize({3e30f, 0, 4e30f, 0});
  EXPECT_NEAR(balanced.x, 0.6f, 1e-6f);
  EXPECT_NEAR(balanced.z, 0.8f, 1e-6f);
  for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(Quaternion::Approximately(Quaternion::Normalize({bad, 0, 0, 1}), Quaternion::identity()));
  }
  const Quaternion plain = Quaternion::Normalize({0, 0, 3, 4});
  EXPECT_FLOAT_EQ(plain.z, 0.6f);
  EXPECT_FLOAT_EQ(plain.w, 0.8f);
}

TEST(MatrixTest, TrsColumnsProductAndInverse) {
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 0, 90), {2, 2, 2});
  // Fourth column is the translation; the first is the scaled, rotated x axis.
  EXPECT_EQ(Vector3(m.GetColumn(3)), (Vector3{1, 2, 3}));
  ExpectNear(Vector3(m.GetColumn(0)), Vector3{0, 2, 0});
  ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), Vector3{1, 4, 3});
  EXPECT_TRUE(Matrix4x4::Approximately(m * m.inverse(), Matrix4x4::identity()));
  const Matrix4x4 t = Matrix4x4::Translate({5, 0, 0});
  ExpectNear((t * m).MultiplyPoint3x4(Vector3::zero()), Vector3{6, 2, 3});
  EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse(), Matrix4x4::zero());  // singular
  EXPECT_NEAR(m.determinant(), 8, 1e-4);
}

TEST(ColorTest, GammaToLinearUsesTheSrgbCurve) {
  const Color c = Color(0.5f, 0.04045f, 1.0f, 0.5f).linear();
  EXPECT_NEAR(c.r, 0.2140411f, 1e-5);
  EXPECT_NEAR(c.g, 0.04045f / 12.92f, 1e-7);
  EXPECT_FLOAT_EQ(c.b, 1.0f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);  // alpha is not a colour channel
  EXPECT_NEAR(c.gamma().r, 0.5f, 1e-5);
  EXPECT_EQ(Color32::From({1, 0.5f, 0, 2}), (Color32{255, 128, 0, 255}));
}

TEST(RectTest, CornersContainmentAndNegativeSizes) {
  const Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.max(), (Vector2{40, 60}));
  EXPECT_EQ(r.center(), (Vector2{25, 40}));
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({40, 60}));
  const Rect flipped(40, 60, -30, -40);
  EXPECT_EQ(flipped.min(), r.min());
  EXPECT_TRUE(r.Overlaps(Rect::MinMaxRect(39, 59, 100, 100)));
  EXPECT_FALSE(r.Overlaps(Rect::MinMaxRect(40, 0, 100, 100)));
}

}  // namespace
}  // namespace crisp::platform
