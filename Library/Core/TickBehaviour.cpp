/*
 * Attaches a one-tick runner to a scene object and starts float and Bezier interpolations in it.
 * Both interpolations go through Started, so a new one displaces whatever tick the slot holds.
 */
#include "Library/Core/TickBehaviour.h"

namespace crisp {

TickBehaviour* TickBehaviour::Get(platform::GameObject* go, bool unscaleTime) {
  return GetOn<TickBehaviour>(go, unscaleTime);
}

// `component` is dereferenced at once and must not be null. Omitting `unscaleTime` switches a
// behaviour that was using unscaled time back to scaled time.
TickBehaviour* TickBehaviour::Get(platform::Component* component, bool unscaleTime) {
  return Get(component->gameObject(), unscaleTime);
}

TickLerpFloat* TickBehaviour::LerpFloat(float from, float to, float time, TickFloatCallback callback,
                                        platform::Value userData, const platform::AnimationCurve* curve,
                                        EvaluateMode evaluateMode) {
  return Started(TickLerpFloat::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickLerpBezier* TickBehaviour::LerpBezier(const platform::Vector3& from, const platform::Vector3& middle,
                                          const platform::Vector3& to, float time, TickVector3Callback callback,
                                          platform::Value userData, const platform::AnimationCurve* curve,
                                          EvaluateMode evaluateMode) {
  return Started(
      TickLerpBezier::Get(from, middle, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

}  // namespace crisp
