// The fixed-point types in records: FixedPoint64 is stored as its raw "_serializedValue".
#include <gtest/gtest.h>

#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "FixedPointPhysics/FixedPointVector2.h"
#include "FixedPointPhysics/Interop/FixedPointTypes.h"
#include "platform/serialize/JsonRecord.h"

namespace crisp {
namespace {

using F = FixedPoint64;

// Checks that raw 64-bit values pass through JSON text unchanged, after RegisterTypes has made the
// types known to the serializer. The quaternion holds MIN_VALUE and MAX_VALUE; the latter has no
// exact double, so a reader that went through double would lose its last bits. ASSERT_TRUE guards
// each dereference of an optional.
TEST(FixedPointSerialization, RawValuesSurviveJsonRecords) {
  FixedPointTypes::RegisterTypes();
  EXPECT_EQ(platform::ToJson(FixedPointVector2(F(1.5), F::FromRaw(-1))),
            R"({"x":{"_serializedValue":6442450944},"y":{"_serializedValue":-1}})");
  const FixedPointQuaternion q(F::FromRaw(F::MIN_VALUE), F::FromRaw(F::MAX_VALUE), F(-3), F::Half);
  std::optional<FixedPointQuaternion> back = platform::FromJson<FixedPointQuaternion>(platform::ToJson(q));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, q);
  const FixedPointMatrix m(F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F::FromRaw(9));
  std::optional<FixedPointMatrix> matrix = platform::FromJson<FixedPointMatrix>(platform::ToJson(m));
  ASSERT_TRUE(matrix.has_value());
  EXPECT_EQ(*matrix, m);
  // The record leaves out y, which must read as zero; -2147483648 is half of 2^32, negated, hence
  // -0.5.
  std::optional<FixedPointVector3> vector = platform::FromJson<FixedPointVector3>(
      R"({"x":{"_serializedValue":4294967296},"z":{"_serializedValue":-2147483648}})");
  ASSERT_TRUE(vector.has_value());
  EXPECT_EQ(*vector, FixedPointVector3(F::One, F::Zero, -F::Half));
}

}  // namespace
}  // namespace crisp
