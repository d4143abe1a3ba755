// SysEffect: the world-effect service. Plays effect templates by asset path at a world placement
// or attached to a scene object, for a duration (negative: until destroyed), from a start time, at
// a speed, with an optional limit of copies per path; finished instances are parked per path and
// reused, and destroyed once they have idled their own `expire` plus the service's `expire`.
//
//   auto hit = SysEffect::Instance()->PlayAt("Assets/Content/Effects/Hit.prefab", pos, {}, {1, 1, 1}, 2);
//
// A service (MonoSingleton, cloned from the packaged template "Core/SysEffect", which carries
// `expire`). Frame update with the unscaled delta. Main thread only. Returned instances stay valid
// objects while held; once their scene object is gone their operations do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Library/Core/MonoSingleton.h"
#include "Library/Effect/EffectInstance.h"
#include "Library/Effect/EffectPool.h"
#include "platform/math/Vector3.h"

namespace crisp {

class SysEffect : public MonoSingleton<SysEffect> {
 public:
  // Extra keep time of pooled instances, -1 to 60 seconds (negative: for ever).
  float expire = 30;
  int32_t lod = 3;

  std::shared_ptr<EffectInstance> PlayAt(const std::string& name, platform::Vector3 position, platform::Vector3 euler,
                                         platform::Vector3 scale, float duration, float time = 0, float speed = 1,
                                         int32_t maxCount = -1, float expire = 0);
  std::shared_ptr<EffectInstance> PlayAtAsync(const std::string& name, platform::Vector3 position,
                                              platform::Vector3 euler, platform::Vector3 scale, float duration,
                                              float time = 0, float speed = 1, int32_t maxCount = -1, float expire = 0);
  std::shared_ptr<EffectInstance> PlayAttach(const std::string& name, platform::Transform* parent,
                                             platform::Vector3 position, platform::Vector3 euler,
                                             platform::Vector3 scale, float duration, float time = 0, float speed = 1,
                                             int32_t maxCount = -1, float expire = 0);
  std::shared_ptr<EffectInstance> PlayAttachAsync(const std::string& name, platform::Transform* parent,
                                                  platform::Vector3 position, platform::Vector3 euler,
                                                  platform::Vector3 scale, float duration, float time = 0,
                                                  float speed = 1, int32_t maxCount = -1, float expire = 0);

  void SetLod(int32_t value);
  void DestroyEffect(EffectInstance* effect);
  void DestroyAllEffects();
  void DestroyAllPools();

  const BetterList<EffectInstance*>& instances() const { return effects_.instances; }
  const auto& name2instances() const { return effects_.name2instances; }
  const BetterList<EffectInstance*>& pool() const { return effects_.pool; }
  int32_t poll() const { return effects_.poll; }

  // The frame update's work (expiry and pool trimming) for a given delta.
  void FrameUpdate(float deltaTime);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<EffectInstance> Play(const std::string& name, platform::Transform* parent, bool attach,
                                       platform::Vector3 position, platform::Vector3 euler, platform::Vector3 scale,
                                       float duration, float time, float speed, int32_t maxCount, float expire,
                                       bool async);

  EffectPool<EffectInstance> effects_;
};

}  // namespace crisp
