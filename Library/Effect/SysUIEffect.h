// SysUIEffect: the UI-effect service. Plays effect templates attached to UI elements, sorted at
// `order` relative to the canvas above them and optionally clipped by the nearest rectangular
// mask; the same pooling as SysEffect (per path, per-path limit, expiry after the instance's own
// `expire` plus the service's `expire`), without speed, start time or level of detail.
//
// A service (MonoSingleton, cloned from the packaged template "Core/SysUIEffect", which carries
// `expire`). Frame update with the unscaled delta. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Library/Core/MonoSingleton.h"
#include "Library/Effect/EffectPool.h"
#include "Library/Effect/UIEffectInstance.h"
#include "platform/math/Vector3.h"

namespace crisp {

class SysUIEffect : public MonoSingleton<SysUIEffect> {
 public:
  // Extra keep time of pooled instances, -1 to 60 seconds (negative: for ever).
  float expire = 30;

  std::shared_ptr<UIEffectInstance> PlayAttach(const std::string& name, platform::Transform* parent,
                                               platform::Vector3 position, platform::Vector3 euler,
                                               platform::Vector3 scale, float duration, int32_t order = 0,
                                               bool clip = false, int32_t maxCount = -1, float expire = 0);
  std::shared_ptr<UIEffectInstance> PlayAttachAsync(const std::string& name, platform::Transform* parent,
                                                    platform::Vector3 position, platform::Vector3 euler,
                                                    platform::Vector3 scale, float duration, int32_t order = 0,
                                                    bool clip = false, int32_t maxCount = -1, float expire = 0);

  void DestroyEffect(UIEffectInstance* effect);
  void DestroyAllEffects();
  void DestroyAllPools();

  const BetterList<UIEffectInstance*>& instances() const { return effects_.instances; }
  const auto& name2instances() const { return effects_.name2instances; }
  const BetterList<UIEffectInstance*>& pool() const { return effects_.pool; }
  int32_t poll() const { return effects_.poll; }

  void FrameUpdate(float deltaTime);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<UIEffectInstance> Play(const std::string& name, platform::Transform* parent,
                                         platform::Vector3 position, platform::Vector3 euler, platform::Vector3 scale,
                                         float duration, int32_t order, bool clip, int32_t maxCount, float expire,
                                         bool async);

  EffectPool<UIEffectInstance> effects_;
};

}  // namespace crisp
