/*
 * Plays one effect copy with its own speed, start time and level of detail. Both play calls store
 * the settings first; Play then clones the template and starts at once, while PlayAsync may have
 * to wait for the template and start when it arrives. Start applies the stored speed and the time
 * to the parts.
 */
#include "Library/Effect/EffectInstance.h"

#include "Library/Effect/SysEffect.h"
#include "platform/core/Time.h"

namespace crisp {

EffectInstance::EffectInstance(SysEffect* owner, std::string name_)
    : EffectInstanceBase(std::move(name_), "EffectInstance"), owner_(owner) {}

void EffectInstance::Store(float duration_, float time, float speed_, float expire_) {
  duration = duration_;
  speed = speed_;
  startTime = time;
  expire = expire_;
  elapsed = 0;
}

void EffectInstance::Play(float duration_, float time, float speed_, float expire_) {
  Store(duration_, time, speed_, expire_);
  CloneTemplate();
  Start(time);
}

void EffectInstance::PlayAsync(float duration_, float time, float speed_, float expire_) {
  Store(duration_, time, speed_, expire_);
  // When attach fails, the start is left to OnTemplateArrived, which needs loadTime to make up for
  // the wait.
  if (!attach()) {
    loadTime = platform::Time::time();
    RequestTemplate();
    return;
  }
  Start(time);
}

// Requested at time 10 with start time 0.5 and delivered at 12, the effect starts at 2.5.
void EffectInstance::OnTemplateArrived(const AssetLoadResult& result) {
  if (!AdoptTemplate(result)) return;
  // As if the effect had started when it was asked for.
  Start(platform::Time::time() - loadTime + startTime);
}

void EffectInstance::Start(float time) {
  ResetTrails();
  SetLod(owner_->lod);
  SetSpeed(speed);
  SetTime(time);
}

EffectInstance* EffectInstance::SetSpeed(float value) {
  // Stored before the object check, so a speed set while loading is still applied by Start.
  speed = value;
  if (!gameObject()) return this;
  for (auto& p : particles())
    if (platform::ParticleSystem* system = p.get()) system->simulationSpeed = speed;
  for (auto& a : animations())
    if (platform::Animation* animation = a.get())
      for (platform::AnimationState& state : animation->states()) state.SetSpeed(speed);
  for (auto& a : animators())
    if (platform::Animator* animator = a.get()) animator->speed = speed;
  return this;
}

EffectInstance* EffectInstance::SetTime(float value) {
  EffectInstanceBase::SetTime(value);
  return this;
}

void EffectInstance::SetLod(int32_t lod) {
  // With lod 1, parts of level 0 and 1 are active and level 2 is off.
  for (auto& l : lods_)
    if (EffectLOD* part = l.get()) part->gameObject()->SetActive(lod >= part->level);
}

void EffectInstance::Destroy() { owner_->DestroyEffect(this); }

void EffectInstance::Collect() {
  EffectInstanceBase::Collect();
  CollectUnder(lods_);
}

}  // namespace crisp
