/*
 * Describes five fixed-point value types to the reflection registry, with one call chain per type
 * that ties each text name to a member pointer.
 */
#include "FixedPointPhysics/Interop/FixedPointTypes.h"

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "FixedPointPhysics/FixedPointVector2.h"
#include "FixedPointPhysics/FixedPointVector3.h"
#include "platform/reflect/Reflect.h"

namespace crisp::FixedPointTypes {

// The quoted names are independent of the C++ identifiers: renaming a member breaks its pointer at
// compile time, but the registered text stays as written here until it is edited separately.
void RegisterTypes() {
  using platform::Reflect;
  using M = FixedPointMatrix;
  Reflect<FixedPoint64>("FixedPoint64").Field<&FixedPoint64::_serializedValue>("_serializedValue");
  Reflect<FixedPointVector2>("FixedPointVector2").Field<&FixedPointVector2::x>("x").Field<&FixedPointVector2::y>("y");
  Reflect<FixedPointVector3>("FixedPointVector3")
      .Field<&FixedPointVector3::x>("x")
      .Field<&FixedPointVector3::y>("y")
      .Field<&FixedPointVector3::z>("z");
  Reflect<FixedPointQuaternion>("FixedPointQuaternion")
      .Field<&FixedPointQuaternion::x>("x")
      .Field<&FixedPointQuaternion::y>("y")
      .Field<&FixedPointQuaternion::z>("z")
      .Field<&FixedPointQuaternion::w>("w");
  // M only shortens the member pointers; the type is registered under its full name.
  Reflect<M>("FixedPointMatrix")
      .Field<&M::M11>("M11")
      .Field<&M::M12>("M12")
      .Field<&M::M13>("M13")
      .Field<&M::M21>("M21")
      .Field<&M::M22>("M22")
      .Field<&M::M23>("M23")
      .Field<&M::M31>("M31")
      .Field<&M::M32>("M32")
      .Field<&M::M33>("M33");
}

}  // namespace crisp::FixedPointTypes
