/*
 * Drives one CrispRenderer over the cameras in the order given and raises the shared events around
 * each. The events are function-level statics, so listeners outlive any single pipeline object.
 */
#include "CrispRP/CrispRenderPipeline.h"

#include <exception>

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "platform/log/Debug.h"
#include "platform/render/Camera.h"

namespace crisp {

using namespace platform;

int CameraEvent::Add(Listener listener) {
  // Handles count up from 1 and are not reused, so removing a stale one changes nothing.
  listeners_.emplace_back(next_, std::move(listener));
  return next_++;
}

void CameraEvent::Remove(int handle) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == handle; });
}

void CameraEvent::Invoke(const Camera& camera) const {
  for (size_t i = 0; i < listeners_.size(); ++i) {
    try {
      listeners_[i].second(camera);
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
}

CameraEvent& CrispRenderPipeline::onPreRender() {
  static CameraEvent event;
  return event;
}

CameraEvent& CrispRenderPipeline::onPostRender() {
  static CameraEvent event;
  return event;
}

CrispRenderPipeline::CrispRenderPipeline(CrispRenderPipelineAsset* asset)
    : renderer(std::make_unique<CrispRenderer>(asset)), pipelineAsset(asset) {
  // This is a global graphics setting, read from the asset only here; changing the asset's flag
  // later needs a new pipeline.
  GraphicsSettings::useScriptableRenderPipelineBatching() = asset->SRPBatcher;
}

void CrispRenderPipeline::Render(ScriptableRenderContext& context, std::vector<Camera*>& cameras) {
  for (Camera* camera : cameras) {
    onPreRender().Invoke(*camera);
    // On false the pass list was not rebuilt for this camera, so the other two phases must not
    // run.
    if (renderer->PreRender(context, *camera)) {
      renderer->Render();
      renderer->PostRender();
    }
    onPostRender().Invoke(*camera);
  }
}

void CrispRenderPipeline::Dispose(bool) { renderer->Dispose(); }

}  // namespace crisp
