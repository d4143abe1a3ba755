/*
 * Replays a frame's commands strictly in recorded order. State commands write to the ShaderGlobals
 * singleton, temporary textures are tracked in a list by id, and the rest goes to the virtual
 * hooks, so a draw hook sees the state set by the commands before it. Globals and the culling flag
 * are not reset here and carry over into the next frame.
 */
#include "platform/render/RenderBackend.h"

#include <algorithm>

#include "platform/log/Debug.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

// Looked up once during static initialisation, which may run before main, so PropertyToID has to
// work that early.
const int kViewId = ShaderIds::PropertyToID("crisp_MatrixV");
const int kProjectionId = ShaderIds::PropertyToID("crisp_MatrixP");
const int kViewProjectionId = ShaderIds::PropertyToID("crisp_MatrixVP");

// Each side must be 1 to 16384 pixels; 0 depth bits is accepted, 0 samples is not.
bool ValidDescriptor(const RenderTextureDescriptor& d) {
  const bool samples = d.msaaSamples == 1 || d.msaaSamples == 2 || d.msaaSamples == 4 || d.msaaSamples == 8;
  const bool depth = d.depthBufferBits == 0 || d.depthBufferBits == 16 || d.depthBufferBits == 24 || d.depthBufferBits == 32;
  return d.width > 0 && d.height > 0 && d.width <= 16384 && d.height <= 16384 && samples && depth;
}

}  // namespace

// The pointer refers into the list, so it holds only until the next allocation or release.
const TemporaryTexture* RenderBackend::FindTemporary(int id) const {
  for (const auto& t : temporaries_)
    if (t.id == id) return &t;
  return nullptr;
}

void RenderBackend::Allocate(int id, const RenderTextureDescriptor& d) {
  // Checked before the replacement below, so a rejected request leaves a texture already held
  // under this id in place.
  if (!ValidDescriptor(d)) {
    Debug::LogError("Temporary render texture " + ShaderIds::NameOf(id) + ": invalid size, depth bits or sample count; not allocated");
    return;
  }
  if (FindTemporary(id)) Release(id);  // asking again for a held id replaces it
  // Listed before the hook runs, so FindTemporary already finds the id from inside it.
  temporaries_.push_back({id, d});
  OnAllocateTemporary(temporaries_.back());
}

void RenderBackend::Release(int id) {
  auto it = std::find_if(temporaries_.begin(), temporaries_.end(), [&](const TemporaryTexture& t) { return t.id == id; });
  if (it == temporaries_.end()) return;
  // The hook runs while the entry still exists, as it receives a reference to it. An id not held
  // is ignored above.
  OnReleaseTemporary(*it);
  temporaries_.erase(it);
}

void RenderBackend::Execute(const RenderFrame& frame) {
  ShaderGlobals& g = ShaderGlobals::Instance();
  OnFrameBegin();
  for (const RenderCommand& c : frame.commands) {
    switch (c.kind) {
      case CommandKind::BeginSample: OnSample(true, c.id); break;
      case CommandKind::EndSample: OnSample(false, c.id); break;
      case CommandKind::SetInvertCulling: invertCulling_ = c.flag; break;
      case CommandKind::SetRenderTarget: OnSetRenderTarget(c); break;
      case CommandKind::SetViewport: OnSetViewport(Rect(c.vector.x, c.vector.y, c.vector.z, c.vector.w)); break;
      case CommandKind::ClearRenderTarget: OnClear(c.flag, c.flag2, c.vector, c.depthValue); break;
      case CommandKind::SetGlobalTexture: g.SetTexture(c.id, c.color); break;
      case CommandKind::SetGlobalFloat:
      case CommandKind::SetGlobalInt: g.SetFloat(c.id, c.vector.x); break;
      case CommandKind::SetGlobalVector: g.SetVector(c.id, c.vector); break;
      case CommandKind::SetGlobalMatrix: g.SetMatrix(c.id, c.m0); break;
      // Offset and count must lie within the frame's pool, since subspan does no checking; the
      // same goes for the matrix and draw-item pools.
      case CommandKind::SetGlobalVectorArray: g.SetVectorArray(c.id, frame.vectors.subspan(c.offset, size_t(c.count))); break;
      case CommandKind::SetGlobalMatrixArray: g.SetMatrixArray(c.id, frame.matrices.subspan(c.offset, size_t(c.count))); break;
      case CommandKind::EnableKeyword: g.EnableKeyword(c.id); break;
      case CommandKind::DisableKeyword: g.DisableKeyword(c.id); break;
      case CommandKind::SetViewProjection:
        g.SetMatrix(kViewId, c.m0);
        g.SetMatrix(kProjectionId, c.m1);
        // Projection times view; the order matters because matrix products do not commute.
        g.SetMatrix(kViewProjectionId, c.m1 * c.m0);
        break;
      // Draw counts add up across frames until ResetStatistics.
      case CommandKind::DrawProcedural: drawCalls_ += OnDrawProcedural(c); break;
      case CommandKind::CopyTexture: OnCopyTexture(c.color, c.depth); break;
      case CommandKind::GetTemporaryRT: Allocate(c.id, c.descriptor); break;
      case CommandKind::ReleaseTemporaryRT: Release(c.id); break;
      case CommandKind::SetupCamera:
        if (c.camera) OnSetupCamera(*c.camera);
        break;
      case CommandKind::DrawRenderers:
      case CommandKind::DrawShadows:
        drawCalls_ += OnDrawItems(frame.drawItems.subspan(c.offset, size_t(c.count)), c.kind == CommandKind::DrawShadows);
        break;
      case CommandKind::DrawSkybox:
        if (c.camera) drawCalls_ += OnDrawSkybox(*c.camera);
        break;
    }
  }
  // Temporaries do not outlive the frame that asked for them.
  leftAtFrameEnd_ = int(temporaries_.size());
  while (!temporaries_.empty()) Release(temporaries_.back().id);
  // Runs once the leftover temporaries are released, so the hook finds none held. Their number was
  // stored before that loop, which would otherwise have left it at 0.
  OnFrameEnd();
}

}  // namespace crisp::platform
