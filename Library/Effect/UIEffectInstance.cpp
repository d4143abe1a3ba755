/*
 * Plays one UI effect, either from a template cloned at once or from one that is still loading.
 * Both ways in first store the playback settings and then meet in Start, which binds the adapter
 * and rewinds the effect; with a pending template, OnTemplateArrived gets there later. Sorting and
 * clipping are pushed to the renderers gathered by Collect.
 */
#include "Library/Effect/UIEffectInstance.h"

#include "Library/Effect/SysUIEffect.h"
#include "Library/Effect/UIEffectAdapter.h"
#include "Library/Kit/TransformKit.h"
#include "platform/render/ShaderIds.h"

namespace crisp {

UIEffectInstance::UIEffectInstance(SysUIEffect* owner, std::string name_)
    : EffectInstanceBase(std::move(name_), "UIEffectInstance"), owner_(owner) {}

void UIEffectInstance::Store(float duration_, int32_t order_, bool clip_, float expire_) {
  duration = duration_;
  order = order_;
  clip = clip_;
  expire = expire_;
  elapsed = 0;
}

void UIEffectInstance::Play(float duration_, int32_t order_, bool clip_, float expire_) {
  Store(duration_, order_, clip_, expire_);
  CloneTemplate();
  Start();
}

void UIEffectInstance::PlayAsync(float duration_, int32_t order_, bool clip_, float expire_) {
  Store(duration_, order_, clip_, expire_);
  // A clone already attached is reused and started right away; otherwise playback waits for
  // OnTemplateArrived, which relies on the settings stored above.
  if (!attach()) {
    RequestTemplate();
    return;
  }
  Start();
}

void UIEffectInstance::OnTemplateArrived(const AssetLoadResult& result) {
  if (AdoptTemplate(result)) Start();
}

void UIEffectInstance::Start() {
  platform::GameObject* go = gameObject();
  if (go && attach()) {
    auto* adapter = go->GetOrAddComponent<UIEffectAdapter>();
    // Bind is given a shared pointer, so this instance must already be held by one.
    adapter->Bind(std::static_pointer_cast<UIEffectInstance>(shared_from_this()), order, clip);
  }
  ResetTrails();
  SetTime(0);
}

void UIEffectInstance::Collect() {
  if (platform::GameObject* clone = attach()) TransformKit::SetLayer(clone->transform(), UILayer);
  EffectInstanceBase::Collect();
  CollectUnder(renderers_);
}

void UIEffectInstance::SetSortingOrder(int32_t value) {
  // References whose renderer is gone are skipped.
  for (auto& r : renderers_)
    if (platform::Renderer* renderer = r.get()) renderer->sortingOrder = value;
}

void UIEffectInstance::SetClipRect(platform::Vector4 rect) {
  static const int clipRectId = platform::ShaderIds::PropertyToID("_ClipRect");
  block_.SetVector(clipRectId, rect);
  for (auto& r : renderers_)
    if (platform::Renderer* renderer = r.get()) renderer->SetPropertyBlock(block_);
}

void UIEffectInstance::Destroy() { owner_->DestroyEffect(this); }

}  // namespace crisp
