// Conversions between the fixed-point types and the engine's float and integer types, kept apart
// so that the fixed-point core builds without the engine layer.
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "FixedPointPhysics/FixedPointVector3.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/VectorInt.h"

namespace crisp {

FixedPointVector3::FixedPointVector3(const platform::Vector3& vector) : x(vector.x), y(vector.y), z(vector.z) {}

FixedPointVector3::FixedPointVector3(const platform::Vector3Int& vector) : x(vector.x), y(vector.y), z(vector.z) {}

platform::Vector3 FixedPointVector3::ToVector3() const { return {x.AsFloat(), y.AsFloat(), z.AsFloat()}; }

platform::Vector3Int FixedPointVector3::ToVector3Int() const { return {x.AsInt(), y.AsInt(), z.AsInt()}; }

platform::Quaternion FixedPointQuaternion::ToQuaternion() const {
  return {x.AsFloat(), y.AsFloat(), z.AsFloat(), w.AsFloat()};
}

}  // namespace crisp
