/*
 * Fills the type registry with the engine's value types and object types. Value types are
 * described by their public fields, object types by their base and, for Behaviour, a property. The
 * audio registration calls this before adding its own components.
 */
#include "platform/core/CoreTypes.h"

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/core/ScriptableObject.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"
#include "platform/math/VectorInt.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {

void RegisterCoreTypes() {
  static bool registered = false;
  if (registered) return;
  // A plain flag without locking, so calls belong on one thread. It is set first, which makes a
  // nested call return at once.
  registered = true;

  Reflect<Vector2>("Vector2").Field<&Vector2::x>("x").Field<&Vector2::y>("y");
  Reflect<Vector3>("Vector3").Field<&Vector3::x>("x").Field<&Vector3::y>("y").Field<&Vector3::z>("z");
  Reflect<Vector4>("Vector4")
      .Field<&Vector4::x>("x")
      .Field<&Vector4::y>("y")
      .Field<&Vector4::z>("z")
      .Field<&Vector4::w>("w");
  Reflect<Vector2Int>("Vector2Int").Field<&Vector2Int::x>("x").Field<&Vector2Int::y>("y");
  Reflect<Vector3Int>("Vector3Int").Field<&Vector3Int::x>("x").Field<&Vector3Int::y>("y").Field<&Vector3Int::z>("z");
  Reflect<Quaternion>("Quaternion")
      .Field<&Quaternion::x>("x")
      .Field<&Quaternion::y>("y")
      .Field<&Quaternion::z>("z")
      .Field<&Quaternion::w>("w");
  Reflect<Color>("Color").Field<&Color::r>("r").Field<&Color::g>("g").Field<&Color::b>("b").Field<&Color::a>("a");
  Reflect<Color32>("Color32")
      .Field<&Color32::r>("r")
      .Field<&Color32::g>("g")
      .Field<&Color32::b>("b")
      .Field<&Color32::a>("a");
  Reflect<Rect>("Rect").Field<&Rect::x>("x").Field<&Rect::y>("y").Field<&Rect::width>("width").Field<&Rect::height>("height");

  // Object types run from the root down, so each base is registered before a type that names it.
  Reflect<Object>("Object");
  Reflect<GameObject>("GameObject").Base<Object>();
  Reflect<Component>("Component").Base<Object>();
  Reflect<Transform>("Transform").Base<Component>();
  Reflect<RectTransform>("RectTransform").Base<Transform>();
  // A property rather than a field: writing it by name goes through SetEnabled, so EnabledChanged
  // runs as it does for a direct call. Writing the flag itself would skip the hooks.
  Reflect<Behaviour>("Behaviour").Base<Component>().Property<&Behaviour::enabled, &Behaviour::SetEnabled>("enabled");
  Reflect<MonoBehaviour>("MonoBehaviour").Base<Behaviour>();
  Reflect<ScriptableObject>("ScriptableObject").Base<Object>();
}

}  // namespace crisp::platform
