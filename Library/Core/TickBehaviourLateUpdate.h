// TickBehaviourLateUpdate: runs one tick at a time on its scene object, stepped in the object's
// late frame update (see TickBehaviourBase). Its float interpolation is named Lerp.
//
// Destroying the component stops its tick (left and disposed) as TickBehaviour does: a tick left in
// the slot of a destroyed component could never run, leave or go back to its pool.
#pragma once

#include "Library/Core/TickBehaviourBase.h"

namespace crisp {

class TickBehaviourLateUpdate : public TickBehaviourBase {
 public:
  TickBehaviourLateUpdate() = default;

  // The object's TickBehaviourLateUpdate, added when it has none; `unscaleTime` is overwritten.
  static TickBehaviourLateUpdate* Get(platform::GameObject* go, bool unscaleTime = false);
  static TickBehaviourLateUpdate* Get(platform::Component* component, bool unscaleTime = false);

  TickLerpFloat* Lerp(float from, float to, float time, TickFloatCallback callback, platform::Value userData,
                      const platform::AnimationCurve* curve = nullptr,
                      EvaluateMode evaluateMode = EvaluateMode::Stretch);

 protected:
  void LateUpdate() override { Step(); }
  void OnDestroy() override { StopTick(); }
};

}  // namespace crisp
