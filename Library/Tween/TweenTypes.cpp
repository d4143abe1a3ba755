/*
 * Describes the tween settings to the reflection registry: first the shared base, then the four
 * components, which name Tween as their base and add just their own end points. A new setting
 * needs a Field entry here to be registered along with the others.
 */
#include "Library/Tween/TweenTypes.h"

#include "Library/Tween/TweenColor.h"
#include "Library/Tween/TweenPosition.h"
#include "Library/Tween/TweenRoation.h"
#include "Library/Tween/TweenScale.h"
#include "platform/anim/AnimTypes.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/UITypes.h"

namespace crisp {

void RegisterTweenTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work is done, so a nested call returns at once; a registration that throws is
  // not retried by a later call.
  registered = true;
  platform::RegisterCoreTypes();
  platform::RegisterAnimTypes();
  platform::ui::RegisterUITypes();
  // The settings only: the running state (elapsed, the step, the element found on creation) is
  // rebuilt by the lifecycle of every copy.
  platform::Reflect<Tween>("Tween")
      .Base<platform::MonoBehaviour>()
      .Field<&Tween::tweenMode>("tweenMode")
      .Field<&Tween::delay>("delay")
      .Field<&Tween::duration>("duration")
      .Field<&Tween::curve>("curve")
      .Field<&Tween::animationMode>("animationMode")
      .Field<&Tween::ignoreTimeScale>("ignoreTimeScale")
      .Field<&Tween::threshold>("threshold");
  // The end points are registered per component because their types differ: colours here, vectors
  // for position, plain floats for rotation and scale.
  platform::Reflect<TweenColor>("TweenColor").Base<Tween>().Field<&TweenColor::from>("from").Field<&TweenColor::to>("to");
  platform::Reflect<TweenPosition>("TweenPosition")
      .Base<Tween>()
      .Field<&TweenPosition::from>("from")
      .Field<&TweenPosition::to>("to");
  platform::Reflect<TweenRoation>("TweenRoation")
      .Base<Tween>()
      .Field<&TweenRoation::from>("from")
      .Field<&TweenRoation::to>("to");
  platform::Reflect<TweenScale>("TweenScale").Base<Tween>().Field<&TweenScale::from>("from").Field<&TweenScale::to>("to");
}

}  // namespace crisp
