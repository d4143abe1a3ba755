// TickBehaviour: runs one tick at a time on its scene object, stepped in the object's frame update
// (see TickBehaviourBase). Destroying the component stops its tick (left and disposed).
#pragma once

#include "Library/Core/TickBehaviourBase.h"

namespace crisp {

class TickBehaviour : public TickBehaviourBase {
 public:
  TickBehaviour() = default;

  // The object's TickBehaviour, added when it has none; `unscaleTime` is overwritten either way.
  static TickBehaviour* Get(platform::GameObject* go, bool unscaleTime = false);
  static TickBehaviour* Get(platform::Component* component, bool unscaleTime = false);

  TickLerpFloat* LerpFloat(float from, float to, float time, TickFloatCallback callback,
                           platform::Value userData = {}, const platform::AnimationCurve* curve = nullptr,
                           EvaluateMode evaluateMode = EvaluateMode::Stretch);
  TickLerpBezier* LerpBezier(const platform::Vector3& from, const platform::Vector3& middle,
                             const platform::Vector3& to, float time, TickVector3Callback callback,
                             platform::Value userData = {}, const platform::AnimationCurve* curve = nullptr,
                             EvaluateMode evaluateMode = EvaluateMode::Stretch);

 protected:
  void Update() override { Step(); }
  void OnDestroy() override { StopTick(); }
};

}  // namespace crisp
