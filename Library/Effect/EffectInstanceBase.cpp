/*
 * Gives an effect instance its scene object, hangs one template clone below it and drives the
 * components found there. The clone comes either from the synchronous CloneTemplate or from
 * RequestTemplate, whose answer a subclass can pass to AdoptTemplate. Both end in MakeCloneOf,
 * which fills the component lists that SetTime and ResetTrails walk.
 */
#include "Library/Effect/EffectInstanceBase.h"

#include "Library/Core/AssetWrapper.h"
#include "Library/Core/SysAsset.h"
#include "Library/Kit/TransformKit.h"
#include "platform/core/Time.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {

using platform::GameObject;

EffectInstanceBase::EffectInstanceBase(std::string name_, const std::string& objectName) : name(std::move(name_)) {
  GameObject* go = GameObject::Create(objectName);
  platform::Object::DontDestroyOnLoad(go);
  gameObject_ = go;
}

void EffectInstanceBase::SetTime(float value) {
  if (!gameObject()) return;
  for (auto& p : particles_)
    if (platform::ParticleSystem* system = p.get()) {
      // The simulation restarts from zero, so the result depends on `value` alone and not on how
      // far a reused system had run. Play then lets it go on from there.
      system->Simulate(value, true, true);
      system->Play();
    }
  for (auto& a : animations_)
    if (platform::Animation* animation = a.get())
      for (platform::AnimationState& state : animation->states()) state.SetTime(value);
  for (auto& a : animators_)
    if (platform::Animator* animator = a.get()) {
      animator->logWarnings = false;
      animator->SetPlaybackTime(value);
    }
}

// Called when the pool parks the instance. Parked at 100 s with an `expire` of 5, the stamp is
// 105; the pool adds the service's `expire`, so with 30 the instance may go once the clock is past
// 135 s.
void EffectInstanceBase::Mark() { unusedTime = platform::Time::realtimeSinceStartup() + expire; }

// A zero duration ends on the first update, since `elapsed` is then not below it.
bool EffectInstanceBase::Update(float deltaTime) {
  if (!gameObject()) return false;
  if (duration < 0) return true;
  elapsed += deltaTime;
  return elapsed < duration;
}

bool EffectInstanceBase::CloneTemplate() {
  // A reused instance still has its clone, so it skips the load.
  if (attach()) return true;
  AssetWrapper* wrapper = SysAsset::Instance()->LoadAsset<GameObject>(name);
  if (!wrapper || !wrapper->Require()) return false;
  MakeCloneOf(wrapper);
  return attach() != nullptr;
}

// The request carries only a weak pointer, so a pending load does not keep a released instance
// alive. The instance must already be held by a shared_ptr; in a constructor weak_from_this would
// be empty and the answer would be dropped.
void EffectInstanceBase::RequestTemplate() {
  std::weak_ptr<EffectInstanceBase> self = weak_from_this();
  SysAsset::Instance()->LoadAssetAsync(
      name,
      [](const AssetLoadResult& result) {
        auto handle = platform::ValueAs<std::weak_ptr<EffectInstanceBase>>(result.userData);
        if (!handle) return;
        if (std::shared_ptr<EffectInstanceBase> instance = handle->lock()) instance->OnTemplateArrived(result);
      },
      platform::TypeRegistry::Instance().Find<GameObject>(), platform::Value(self), LoaderPriority::Normal);
}

bool EffectInstanceBase::AdoptTemplate(const AssetLoadResult& result) {
  // The answer can come late: the scene object may be gone, or another load may have made the
  // clone, and a second one must not be added.
  if (!result.asset || !result.asset->Require() || !gameObject() || attach()) return false;
  MakeCloneOf(result.asset);
  return attach() != nullptr;
}

void EffectInstanceBase::MakeCloneOf(AssetWrapper* wrapper) {
  GameObject* clone = wrapper->Clone<GameObject>();
  if (!clone) return;
  clone->transform()->SetParent(transform(), false);
  attach_ = clone;
  // Collecting searches below the scene object, so it has to follow the parenting. The call is
  // virtual and `attach_` is already set for overrides.
  Collect();
}

void EffectInstanceBase::Collect() {
  CollectUnder(particles_);
  CollectUnder(animations_);
  CollectUnder(animators_);
  CollectUnder(trailRenderers_);
}

// Moves every trail point to the present position, so call it after placing the instance;
// otherwise a reused trail would stretch from its old place.
void EffectInstanceBase::ResetTrails() {
  platform::Transform* own = transform();
  if (!own) return;
  const platform::Vector3 at = own->position();
  for (auto& t : trailRenderers_)
    if (platform::TrailRenderer* trail = t.get()) trail->SetAllPositions(at);
}

}  // namespace crisp
