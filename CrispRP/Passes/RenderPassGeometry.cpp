/*
 * Draws the culled scene: opaque and transparent renderers, renderers with legacy shaders in an
 * error material, and the skybox. The opaque and transparent passes share RenderPassGeometry,
 * which fills the drawing settings in OnPreRender and draws in DrawWith; they differ in queue
 * range and sorting. The draws go through the context and not through cmd, so targets and state
 * set on a command buffer must have been submitted earlier. None of these passes binds a target
 * itself; each draws into whichever one is bound.
 */
#include "CrispRP/Passes/RenderPassGeometry.h"

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

// 1885: light probes and their volumes, lightmaps, light data and indices, occlusion probes and
// their volumes, shadow mask.
constexpr std::int32_t kPerObjectData = 1885;

// The pass names are set once, since they do not change; the other settings are filled each frame.
// A shader takes part if it has a pass with one of these three tags.
RenderPassGeometry::RenderPassGeometry(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset, std::string name)
    : RenderPass(renderer_, asset, std::move(name)),
      shaderTagIds{ShaderTagId("SRPDefaultUnlit"), ShaderTagId("UniversalForward"), ShaderTagId("Universal")} {
  for (int i = 0; i < 3; ++i) drawingSettings.SetShaderPassName(i, shaderTagIds[size_t(i)]);
}

void RenderPassGeometry::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                     const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  // Copied from the asset and the rendering data each frame, so switching batching or instancing
  // on the asset takes effect without building the pass again.
  drawingSettings.mainLightIndex = renderingData.mainLightIndex;
  drawingSettings.enableDynamicBatching = pipelineAsset->dynamicBatching;
  drawingSettings.enableInstancing = pipelineAsset->GPUInstancing;
  drawingSettings.perObjectData = kPerObjectData;
}

// Sorting settings are rebuilt for each draw because they are taken from the current camera, whose
// position decides what is near and far. OnPreRender must have run first, as it supplies the
// camera and culling results.
void RenderPassGeometry::DrawWith(SortingCriteria criteria, const FilteringSettings& filtering) {
  SortingSettings sorting(*camera);
  sorting.criteria = criteria;
  drawingSettings.sortingSettings = sorting;
  context->DrawRenderers(cullingResults, drawingSettings, filtering);
}

RenderPassOpaque::RenderPassOpaque(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPassGeometry(renderer_, asset, "RenderPassOpaque") {}

void RenderPassOpaque::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                   const RenderingData& renderingData) {
  RenderPassGeometry::OnPreRender(context_, camera_, renderingData);
  // Only the layer mask changes per frame; the queue range was fixed when the filter was
  // constructed. The mask has to be set before OnRender hands the filter over.
  filteringSettings.renderingLayerMask = renderingData.renderingLayerMask;
}

void RenderPassOpaque::OnRender() { DrawWith(SortingCriteria::CommonOpaque, filteringSettings); }

RenderPassTransparent::RenderPassTransparent(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPassGeometry(renderer_, asset, "RenderPassTransparent") {}

void RenderPassTransparent::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                        const RenderingData& renderingData) {
  RenderPassGeometry::OnPreRender(context_, camera_, renderingData);
  filteringSettings.renderingLayerMask = renderingData.renderingLayerMask;
}

void RenderPassTransparent::OnRender() { DrawWith(SortingCriteria::CommonTransparent, filteringSettings); }

// Selects shaders by tags that the geometry passes do not ask for and replaces their material with
// the error material, so unsupported objects show up instead of vanishing.
RenderPassUnsupport::RenderPassUnsupport(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPass(renderer_, asset, "RenderPassUnsupport"),
      legacyShaderTagIds{ShaderTagId("Always"),  ShaderTagId("ForwardBase"),  ShaderTagId("PrepassBase"),
                         ShaderTagId("Vertex"), ShaderTagId("VertexLMRGBM"), ShaderTagId("VertexLM")} {
  for (int i = 0; i < 6; ++i) drawingSettings.SetShaderPassName(i, legacyShaderTagIds[size_t(i)]);
  errorMaterial_ = std::make_unique<Material>(Shader::Find("Hidden/InternalErrorShader"));
  // Keeps this internally created material out of the scene hierarchy and out of saved scenes.
  errorMaterial_->SetHideFlags(HideFlags::HideAndDontSave);
  // The settings hold a plain pointer, while errorMaterial_ keeps the material alive.
  drawingSettings.overrideMaterial = errorMaterial_.get();
}

RenderPassUnsupport::~RenderPassUnsupport() { Dispose(); }

// Clears the borrowed pointer before freeing the material, so the settings never point at a freed
// object and OnRender can tell that the pass is disposed. After an explicit call the destructor
// runs it again; both members are null by then, and RenderPass::Dispose must accept a second call
// too.
void RenderPassUnsupport::Dispose() {
  RenderPass::Dispose();
  drawingSettings.overrideMaterial = nullptr;
  errorMaterial_.reset();
}

void RenderPassUnsupport::OnRender() {
  if (!drawingSettings.overrideMaterial) return;  // disposed
  drawingSettings.sortingSettings = SortingSettings(*camera);
  context->DrawRenderers(cullingResults, drawingSettings, filteringSettings);
}

RenderPassSkybox::RenderPassSkybox(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPass(renderer_, asset, "RenderPassSkybox") {}

void RenderPassSkybox::OnRender() {
  // Tests the camera's own flag. For such a camera RenderPassCamera has already cleared colour and
  // depth, so the sky fills what opaque objects left open.
  if (camera->clearFlags == CameraClearFlags::Skybox) context->DrawSkybox(*camera);
}

}  // namespace crisp
