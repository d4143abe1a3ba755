// One playing world effect: the scene object "EffectInstance" with one clone of the effect
// template, played at a speed from a start time, with the service's level of detail applied to
// its EffectLOD parts. Made and reused by SysEffect; see EffectInstanceBase.h for ownership.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Library/Effect/EffectInstanceBase.h"
#include "Library/Effect/EffectLOD.h"

namespace crisp {

class SysEffect;

class EffectInstance : public EffectInstanceBase {
 public:
  EffectInstance(SysEffect* owner, std::string name);

  SysEffect* owner() const { return owner_; }
  float speed = 1;
  float loadTime = 0;   // game time of the asynchronous template request
  float startTime = 0;  // effect time the play starts at

  const std::vector<platform::WeakRef<EffectLOD>>& lods() const { return lods_; }

  void Play(float duration, float time, float speed, float expire);
  void PlayAsync(float duration, float time, float speed, float expire);
  EffectInstance* SetSpeed(float value);
  EffectInstance* SetTime(float value);
  void SetLod(int32_t lod);
  void Destroy();

 protected:
  void Collect() override;
  void OnTemplateArrived(const AssetLoadResult& result) override;

 private:
  void Start(float time);
  void Store(float duration, float time, float speed, float expire);

  SysEffect* owner_;
  std::vector<platform::WeakRef<EffectLOD>> lods_;
};

}  // namespace crisp
