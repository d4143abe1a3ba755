// Post effects: each volume is one full-screen draw with a material made from its setting's
// shader. A volume without a shader has no material and draws nothing.
#pragma once

#include <memory>

#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"

namespace crisp::platform {
class ScriptableRenderContext;
}

namespace crisp {

struct MosaicSetting {
  bool active = false;
  platform::Shader* shader = nullptr;
  float size = 1;  // 1 to 10
};

struct GreySetting {
  bool active = false;
  platform::Shader* shader = nullptr;
};

struct FlipSetting {
  bool active = false;
  platform::Shader* shader = nullptr;
  bool horizontal = false;
  bool vertical = false;
};

class PostProcessVolume {
 public:
  virtual ~PostProcessVolume() = default;
  virtual void Dispose() {}
  // Records this effect's draw from `from` into `to` on `cmd` (nothing is executed here).
  virtual void OnRender(platform::ScriptableRenderContext& context, platform::CommandBuffer& cmd,
                        platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to);
  // The material the effect draws with; null: the effect draws nothing.
  virtual const platform::Material* material() const { return nullptr; }
  void Draw(platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to,
            const platform::Material* material, int pass);

  platform::CommandBuffer* cmd = nullptr;
  platform::ScriptableRenderContext* context = nullptr;
};

// Makes the hidden material of an effect; null without a shader.
std::unique_ptr<platform::Material> MakeEffectMaterial(platform::Shader* shader);

class PostProcessVolumeMosaic : public PostProcessVolume {
 public:
  explicit PostProcessVolumeMosaic(const MosaicSetting& setting);
  void Dispose() override { material_.reset(); }
  void OnRender(platform::ScriptableRenderContext& context, platform::CommandBuffer& cmd,
                platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to) override;
  const platform::Material* material() const override { return material_.get(); }
  MosaicSetting setting;

 private:
  std::unique_ptr<platform::Material> material_;
};

class PostProcessVolumeGrey : public PostProcessVolume {
 public:
  explicit PostProcessVolumeGrey(const GreySetting& setting);
  void Dispose() override { material_.reset(); }
  void OnRender(platform::ScriptableRenderContext& context, platform::CommandBuffer& cmd,
                platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to) override;
  const platform::Material* material() const override { return material_.get(); }

 private:
  std::unique_ptr<platform::Material> material_;
};

class PostProcessVolumeFlip : public PostProcessVolume {
 public:
  explicit PostProcessVolumeFlip(const FlipSetting& setting);
  void Dispose() override { material_.reset(); }
  void OnRender(platform::ScriptableRenderContext& context, platform::CommandBuffer& cmd,
                platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to) override;
  const platform::Material* material() const override { return material_.get(); }
  FlipSetting setting;

 private:
  std::unique_ptr<platform::Material> material_;
};

}  // namespace crisp
