// What world and UI effect instances share: an own scene object (kept across scene loads) that
// carries one clone of the effect template, the effect components found under it, the play
// duration and the pool's idle stamp.
//
// The clone is made once, from the template at `name` loaded through SysAsset as an object
// template; it owns the template's bundle. Components are held by weak handles and skipped once
// gone. Main thread only; instances are owned by their service's pool (EffectPool.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Library/Core/AssetLoadResult.h"
#include "platform/core/GameObject.h"
#include "platform/core/WeakRef.h"
#include "platform/fx/Animation.h"
#include "platform/fx/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

namespace crisp {

class EffectInstanceBase : public std::enable_shared_from_this<EffectInstanceBase> {
 public:
  virtual ~EffectInstanceBase() = default;
  EffectInstanceBase(const EffectInstanceBase&) = delete;
  EffectInstanceBase& operator=(const EffectInstanceBase&) = delete;

  std::string name;  // asset path of the effect template
  float unusedTime = 0;
  float duration = 0;  // negative: until destroyed
  float elapsed = 0;
  float expire = 0;

  platform::GameObject* gameObject() const { return gameObject_.get(); }
  platform::Transform* transform() const {
    platform::GameObject* go = gameObject_.get();
    return go ? go->transform() : nullptr;
  }
  platform::GameObject* attach() const { return attach_.get(); }

  const std::vector<platform::WeakRef<platform::ParticleSystem>>& particles() const { return particles_; }
  const std::vector<platform::WeakRef<platform::Animation>>& animations() const { return animations_; }
  const std::vector<platform::WeakRef<platform::Animator>>& animators() const { return animators_; }
  const std::vector<platform::WeakRef<platform::TrailRenderer>>& trailRenderers() const { return trailRenderers_; }

  // Every particle system simulated to `value` seconds from the start and played; every state of
  // every animation at `value`; every animator, warnings off, at playback time `value`.
  void SetTime(float value);
  void Mark();
  // Keep playing? Not once the scene object is gone, always for a negative duration, else while
  // `elapsed` (advanced by `deltaTime`) is below `duration`.
  bool Update(float deltaTime);

 protected:
  EffectInstanceBase(std::string name, const std::string& objectName);

  // The clone from the synchronously loaded template; false when it cannot be loaded.
  bool CloneTemplate();
  // Asks SysAsset for the template; `onArrived` runs with the answer while this instance lives.
  void RequestTemplate();
  // An answer to RequestTemplate: clones when there is an asset, the scene object lives and there
  // is no clone yet; returns whether it did.
  bool AdoptTemplate(const AssetLoadResult& result);
  virtual void OnTemplateArrived(const AssetLoadResult& result) = 0;
  // Collects the component arrays under the instance (inactive parts included).
  virtual void Collect();
  void ResetTrails();

  template <class T>
  void CollectUnder(std::vector<platform::WeakRef<T>>& out) {
    out.clear();
    std::vector<T*> found;
    if (platform::GameObject* go = gameObject_.get()) go->GetComponentsInChildren(found, true);
    for (T* c : found) out.emplace_back(c);
  }

 private:
  void MakeCloneOf(class AssetWrapper* wrapper);

  platform::WeakRef<platform::GameObject> gameObject_;
  platform::WeakRef<platform::GameObject> attach_;
  std::vector<platform::WeakRef<platform::ParticleSystem>> particles_;
  std::vector<platform::WeakRef<platform::Animation>> animations_;
  std::vector<platform::WeakRef<platform::Animator>> animators_;
  std::vector<platform::WeakRef<platform::TrailRenderer>> trailRenderers_;
};

}  // namespace crisp
