/*
 * Finds or adds the late-update tick runner of a scene object and starts float interpolations on
 * it, with Started taking each new tick over.
 */
#include "Library/Core/TickBehaviourLateUpdate.h"

namespace crisp {

TickBehaviourLateUpdate* TickBehaviourLateUpdate::Get(platform::GameObject* go, bool unscaleTime) {
  return GetOn<TickBehaviourLateUpdate>(go, unscaleTime);
}

TickBehaviourLateUpdate* TickBehaviourLateUpdate::Get(platform::Component* component, bool unscaleTime) {
  // The component is dereferenced here, so it must not be null.
  return Get(component->gameObject(), unscaleTime);
}

TickLerpFloat* TickBehaviourLateUpdate::Lerp(float from, float to, float time, TickFloatCallback callback,
                                             platform::Value userData, const platform::AnimationCurve* curve,
                                             EvaluateMode evaluateMode) {
  return Started(TickLerpFloat::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

}  // namespace crisp
