// The system's render pipeline: one CrispRenderer drawing each camera in turn, with class-wide
// events before and after every camera (they fire also for cameras that are skipped).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CrispRP/CrispRenderer.h"
#include "platform/render/RenderPipeline.h"

namespace crisp {

class CrispRenderPipelineAsset;

// Listeners taking a camera; a failing listener is logged and the others still run.
class CameraEvent {
 public:
  using Listener = std::function<void(const platform::Camera&)>;
  int Add(Listener listener);
  void Remove(int handle);
  void Invoke(const platform::Camera& camera) const;
  void Clear() { listeners_.clear(); }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 1;
};

class CrispRenderPipeline : public platform::RenderPipeline {
 public:
  explicit CrispRenderPipeline(CrispRenderPipelineAsset* pipelineAsset);

  void Render(platform::ScriptableRenderContext& context, std::vector<platform::Camera*>& cameras) override;
  using platform::RenderPipeline::Render;

  static CameraEvent& onPreRender();
  static CameraEvent& onPostRender();

  std::unique_ptr<CrispRenderer> renderer;
  CrispRenderPipelineAsset* pipelineAsset;

 protected:
  void Dispose(bool disposing) override;
};

}  // namespace crisp
