/*
 * Plays effects under UI elements, using an EffectPool of its own. Both public methods lead to the
 * private Play, which takes an instance, parents and places it, starts it with its sorting order
 * and clip flag, and lists it as playing last. Finished instances return to the service's
 * transform until they are reused or expire.
 */
#include "Library/Effect/SysUIEffect.h"

#include "Library/Kit/TransformKit.h"
#include "platform/core/Time.h"

namespace crisp {

using platform::Transform;
using platform::Vector3;

void SysUIEffect::Awake() { effects_.poolParent = transform(); }

void SysUIEffect::Update() { FrameUpdate(platform::Time::unscaledDeltaTime()); }

void SysUIEffect::FrameUpdate(float deltaTime) {
  effects_.poolParent = transform();
  // Besides ending finished instances, this examines one parked instance per frame. With 60 parked
  // and none expired, a pass takes 61 frames, the last only resetting the index, so an instance
  // can outstay its time by about that long.
  effects_.Update(deltaTime, expire);
}

std::shared_ptr<UIEffectInstance> SysUIEffect::Play(const std::string& name, Transform* parent, Vector3 position,
                                                    Vector3 euler, Vector3 scale, float duration, int32_t order,
                                                    bool clip, int32_t maxCount, float expire_, bool async) {
  std::shared_ptr<UIEffectInstance> effect =
      effects_.Pop(name, [&] { return std::make_shared<UIEffectInstance>(this, name); });
  if (Transform* t = effect->transform()) {
    // Parenting has to precede the start: UIEffectAdapter::Bind looks for the canvas above the
    // object at the moment it is called.
    TransformKit::SetParent(t, parent);
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(euler);
    t->SetLocalScale(scale);
  }
  if (async) {
    effect->PlayAsync(duration, order, clip, expire_);
  } else {
    effect->Play(duration, order, clip, expire_);
  }
  // The limit is applied after an instance was taken, so the copy it ends serves a later play, not
  // this one. With `maxCount` 2, the third simultaneous play parks the first.
  effects_.AddInstance(effect.get(), maxCount);
  return effect;
}

std::shared_ptr<UIEffectInstance> SysUIEffect::PlayAttach(const std::string& name, Transform* parent, Vector3 position,
                                                          Vector3 euler, Vector3 scale, float duration, int32_t order,
                                                          bool clip, int32_t maxCount, float expire_) {
  return Play(name, parent, position, euler, scale, duration, order, clip, maxCount, expire_, false);
}

std::shared_ptr<UIEffectInstance> SysUIEffect::PlayAttachAsync(const std::string& name, Transform* parent,
                                                               Vector3 position, Vector3 euler, Vector3 scale,
                                                               float duration, int32_t order, bool clip,
                                                               int32_t maxCount, float expire_) {
  return Play(name, parent, position, euler, scale, duration, order, clip, maxCount, expire_, true);
}

void SysUIEffect::DestroyEffect(UIEffectInstance* effect) {
  // The pool parks the instance under this transform, so it must be current before the call.
  effects_.poolParent = transform();
  effects_.DestroyEffect(effect);
}

void SysUIEffect::DestroyAllEffects() { effects_.DestroyAllEffects(); }

// Playing effects are untouched; only parked scene objects are destroyed.
void SysUIEffect::DestroyAllPools() { effects_.DestroyAllPools(); }

}  // namespace crisp
