/*
 * Provides the small drawing steps that passes share, and picks the main light from the culled
 * lights. Both Draw forms bind the source texture, then the target, and then issue one procedural
 * draw.
 */
#include "CrispRP/CommandBufferExtension.h"

#include "CrispRP/RenderingData.h"
#include "platform/render/Light.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

void CommandBufferExtension::Execute(CommandBuffer& buffer, ScriptableRenderContext& context) {
  context.ExecuteCommandBuffer(buffer);
  // Without the clear, the next Execute on this buffer would replay the same commands.
  buffer.Clear();
}

void CommandBufferExtension::Draw(CommandBuffer& cmd, RenderTargetIdentifier from, RenderTargetIdentifier to,
                                  const Material* material, int pass) {
  cmd.SetGlobalTexture(RenderingData::kSourceTextureId, from);
  cmd.SetRenderTarget(to, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
  // Three vertices with an identity matrix and no mesh: the vertex shader has to place the corners
  // itself.
  cmd.DrawProcedural(Matrix4x4::identity(), material, pass, 3);
}

void CommandBufferExtension::Draw(CommandBuffer& cmd, RenderTargetIdentifier from, RenderTargetIdentifier to,
                                  Rect viewPort, const Material* material, int pass) {
  cmd.SetGlobalTexture(RenderingData::kSourceTextureId, from);
  cmd.SetRenderTarget(to, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
  cmd.SetViewport(viewPort);
  cmd.DrawProcedural(Matrix4x4::identity(), material, pass, 3);
}

int RenderUtils::GetMainLightIndex(const std::vector<VisibleLight>& visibleLights) {
  const Light* sun = RenderSettings::sun().get();
  int best = -1;
  float bestIntensity = 0;
  for (int i = 0; i < int(visibleLights.size()); ++i) {
    const Light* light = visibleLights[size_t(i)].light.get();
    if (!light) return best;
    if (visibleLights[size_t(i)].lightType != LightType::Directional) continue;
    // The sun wins at once, even over a brighter light already found.
    if (light == sun) return i;
    // Strictly greater: intensities 0.5, 1.2, 1.2 give index 1, and a light of intensity 0 is not
    // chosen.
    if (light->intensity > bestIntensity) {
      best = i;
      bestIntensity = light->intensity;
    }
  }
  return best;
}

}  // namespace crisp
