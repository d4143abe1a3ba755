// Helpers on command buffers shared by the passes, and the main-light choice.
#pragma once

#include <vector>

#include "platform/math/Rect.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Culling.h"

namespace crisp::platform {
class Material;
class ScriptableRenderContext;
}  // namespace crisp::platform

namespace crisp {

struct CommandBufferExtension {
  // The context executes the buffer, then the buffer is cleared.
  static void Execute(platform::CommandBuffer& buffer, platform::ScriptableRenderContext& context);
  // A full-screen triangle from `from` into `to` (old contents discarded, result stored).
  static void Draw(platform::CommandBuffer& cmd, platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to,
                   const platform::Material* material, int pass);
  // The same with the viewport set after the target.
  static void Draw(platform::CommandBuffer& cmd, platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to,
                   platform::Rect viewPort, const platform::Material* material, int pass);
};

struct RenderUtils {
  // The sun when it is visible, else the brightest directional light; -1 when none. The walk
  // stops at the first light whose object is gone.
  static int GetMainLightIndex(const std::vector<platform::VisibleLight>& visibleLights);
};

}  // namespace crisp
