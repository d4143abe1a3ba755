// One playing UI effect: the scene object "UIEffectInstance" with one clone of the effect template
// on the UI layer, sorted relative to the canvas above it and optionally clipped by the nearest
// rectangular mask through its UIEffectAdapter. Made and reused by SysUIEffect; see
// EffectInstanceBase.h for ownership.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Library/Effect/EffectInstanceBase.h"
#include "platform/math/Vector4.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"

namespace crisp {

class SysUIEffect;

class UIEffectInstance : public EffectInstanceBase {
 public:
  static constexpr int UILayer = 5;

  UIEffectInstance(SysUIEffect* owner, std::string name);

  SysUIEffect* owner() const { return owner_; }
  int32_t order = 0;
  bool clip = false;

  const std::vector<platform::WeakRef<platform::Renderer>>& renderers() const { return renderers_; }
  const platform::MaterialPropertyBlock& block() const { return block_; }

  void Play(float duration, int32_t order, bool clip, float expire);
  void PlayAsync(float duration, int32_t order, bool clip, float expire);
  void SetSortingOrder(int32_t value);
  // (x, y, z, w) = (min x, min y, max x, max y) in world space, as "_ClipRect" on every renderer.
  void SetClipRect(platform::Vector4 rect);
  void Destroy();

 protected:
  void Collect() override;
  void OnTemplateArrived(const AssetLoadResult& result) override;

 private:
  void Store(float duration, int32_t order, bool clip, float expire);
  void Start();

  SysUIEffect* owner_;
  std::vector<platform::WeakRef<platform::Renderer>> renderers_;
  platform::MaterialPropertyBlock block_;
};

}  // namespace crisp
