/*
 * Plays world effects on top of EffectPool. The four public play methods differ only in the parent
 * and async arguments they hand to the private Play, which takes an instance from the pool, places
 * it, starts it and then lists it as playing. The frame update ends finished instances and parks
 * them, inactive, under the service's own transform.
 */
#include "Library/Effect/SysEffect.h"

#include "Library/Kit/TransformKit.h"
#include "platform/core/Time.h"

namespace crisp {

using platform::Transform;
using platform::Vector3;

void SysEffect::Awake() { effects_.poolParent = transform(); }

void SysEffect::Update() { FrameUpdate(platform::Time::unscaledDeltaTime()); }

void SysEffect::FrameUpdate(float deltaTime) {
  // Refreshed before the pool runs, because the update may park finished instances under this
  // transform.
  effects_.poolParent = transform();
  effects_.Update(deltaTime, expire);
}

std::shared_ptr<EffectInstance> SysEffect::Play(const std::string& name, Transform* parent, bool attach,
                                                Vector3 position, Vector3 euler, Vector3 scale, float duration,
                                                float time, float speed, int32_t maxCount, float expire_, bool async) {
  // A parked instance of the same path comes back active and without a parent; the lambda runs
  // only when there is none.
  std::shared_ptr<EffectInstance> effect =
      effects_.Pop(name, [&] { return std::make_shared<EffectInstance>(this, name); });
  // The transform is null once the scene object was destroyed from outside; placement is then
  // skipped.
  if (Transform* t = effect->transform()) {
    // The parent goes first because the values below are local to it. Without `attach` the
    // instance has no parent, so the same values are world placement.
    if (attach) TransformKit::SetParent(t, parent);
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(euler);
    t->SetLocalScale(scale);
  }
  if (async) {
    effect->PlayAsync(duration, time, speed, expire_);
  } else {
    effect->Play(duration, time, speed, expire_);
  }
  // Listing comes last and applies the limit by ending the oldest copy of the path. With
  // `maxCount` 1, a second play creates B and parks A, and a third reuses A and parks B, so two
  // instances take turns. Values below 1 set no limit.
  effects_.AddInstance(effect.get(), maxCount);
  return effect;
}

std::shared_ptr<EffectInstance> SysEffect::PlayAt(const std::string& name, Vector3 position, Vector3 euler,
                                                  Vector3 scale, float duration, float time, float speed,
                                                  int32_t maxCount, float expire_) {
  return Play(name, nullptr, false, position, euler, scale, duration, time, speed, maxCount, expire_, false);
}

std::shared_ptr<EffectInstance> SysEffect::PlayAtAsync(const std::string& name, Vector3 position, Vector3 euler,
                                                       Vector3 scale, float duration, float time, float speed,
                                                       int32_t maxCount, float expire_) {
  return Play(name, nullptr, false, position, euler, scale, duration, time, speed, maxCount, expire_, true);
}

std::shared_ptr<EffectInstance> SysEffect::PlayAttach(const std::string& name, Transform* parent, Vector3 position,
                                                      Vector3 euler, Vector3 scale, float duration, float time,
                                                      float speed, int32_t maxCount, float expire_) {
  return Play(name, parent, true, position, euler, scale, duration, time, speed, maxCount, expire_, false);
}

std::shared_ptr<EffectInstance> SysEffect::PlayAttachAsync(const std::string& name, Transform* parent, Vector3 position,
                                                           Vector3 euler, Vector3 scale, float duration, float time,
                                                           float speed, int32_t maxCount, float expire_) {
  return Play(name, parent, true, position, euler, scale, duration, time, speed, maxCount, expire_, true);
}

// Hands the level on to the playing instances; parked ones are not walked here.
void SysEffect::SetLod(int32_t value) {
  lod = value;
  for (int32_t i = 0; i < effects_.instances.Count(); ++i) effects_.instances[i]->SetLod(lod);
}

// Parks the instance for reuse instead of destroying its scene object. Null, or an instance that
// is not playing, is ignored.
void SysEffect::DestroyEffect(EffectInstance* effect) {
  effects_.poolParent = transform();
  effects_.DestroyEffect(effect);
}

// Destroys the scene objects of playing and parked instances alike, so the next play of any path
// has to build a new instance.
void SysEffect::DestroyAllEffects() { effects_.DestroyAllEffects(); }

// Drops only the parked instances; playing ones go on and can still be parked later.
void SysEffect::DestroyAllPools() { effects_.DestroyAllPools(); }

}  // namespace crisp
