/*
 * Describes the render pipeline's settings, camera data and post-processing components to the
 * reflection registry, so that documents can create and fill them. It runs its work once, starting
 * with the platform's render types and the shaders, then the settings records, the asset that
 * contains them, and the components. The quoted strings are the names documents use, so renaming
 * one breaks saved data even when the C++ member keeps its name.
 */
#include "CrispRP/CrispTypes.h"

#include "CrispRP/CrispAdditionalCameraData.h"
#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/PostProcess/PostprocessStack.h"
#include "CrispRP/Shaders/CrispShaders.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/RenderRegistration.h"

namespace crisp {

void RegisterCrispRPTypes() {
  static bool registered = false;
  if (registered) return;
  // Set first, so a call arriving during registration returns at once.
  registered = true;
  // Base types such as ScriptableObject and MonoBehaviour are named further down, so the
  // platform's own registration goes first.
  platform::RegisterRenderTypes();
  CrispShaders::Register();
  using platform::Reflect;

  // renderScale has no limit of its own here; the asset's OnAfterDeserialize clamps it, so 0.05
  // becomes 0.1.
  Reflect<QualitySettings>("QualitySettings")
      .Field<&QualitySettings::allowHDR>("allowHDR")
      .Field<&QualitySettings::renderScale>("renderScale")
      .Field<&QualitySettings::antiAliasing>("antiAliasing");
  Reflect<MainLightSettings>("MainLightSettings")
      .Field<&MainLightSettings::enable>("enable")
      .Field<&MainLightSettings::castShadows>("castShadows")
      .Field<&MainLightSettings::shadowResolution>("shadowResolution");
  // perObjectLimit is also clamped by the asset rather than by this record: -3 becomes 0.
  Reflect<AdditionalLightSettings>("AdditionalLightSettings")
      .Field<&AdditionalLightSettings::enable>("enable")
      .Field<&AdditionalLightSettings::castShadows>("castShadows")
      .Field<&AdditionalLightSettings::perObjectLimit>("perObjectLimit")
      .Field<&AdditionalLightSettings::shadowResolution>("shadowResolution");
  // This record has its own OnAfterDeserialize, which brings cascadeCount back to 1 to 4: 9
  // becomes 4. The bound matters because the per-cascade arrays have four entries.
  Reflect<ShadowSettings>("ShadowSettings")
      .Field<&ShadowSettings::maxDistance>("maxDistance")
      .Field<&ShadowSettings::cascadeCount>("cascadeCount")
      .Field<&ShadowSettings::cascadeRatio1>("cascadeRatio1")
      .Field<&ShadowSettings::cascadeRatio2>("cascadeRatio2")
      .Field<&ShadowSettings::cascadeRatio3>("cascadeRatio3")
      .Field<&ShadowSettings::cascadeBoard>("cascadeBoard")
      .Field<&ShadowSettings::depthBias>("depthBias")
      .Field<&ShadowSettings::normalBias>("normalBias")
      .Field<&ShadowSettings::softShadow>("softShadow");
  // The shader can be given as a reference or by name; a non-empty copyShaderName wins, since
  // OnAfterDeserialize overwrites copyShader with the lookup result. The nested settings use the
  // records described above.
  Reflect<CrispRenderPipelineAsset>("CrispRenderPipelineAsset")
      .Base<platform::ScriptableObject>()
      .Field<&CrispRenderPipelineAsset::copyShader>("copyShader")
      .Field<&CrispRenderPipelineAsset::copyShaderName>("copyShaderName")
      .Field<&CrispRenderPipelineAsset::SRPBatcher>("SRPBatcher")
      .Field<&CrispRenderPipelineAsset::dynamicBatching>("dynamicBatching")
      .Field<&CrispRenderPipelineAsset::GPUInstancing>("GPUInstancing")
      .Field<&CrispRenderPipelineAsset::depthTexture>("depthTexture")
      .Field<&CrispRenderPipelineAsset::opaqueTexture>("opaqueTexture")
      .Field<&CrispRenderPipelineAsset::postProcessing>("postProcessing")
      .Field<&CrispRenderPipelineAsset::qualitySettings>("qualitySettings")
      .Field<&CrispRenderPipelineAsset::mainLightSetting>("mainLightSetting")
      .Field<&CrispRenderPipelineAsset::additionalLightSettings>("additionalLightSettings")
      .Field<&CrispRenderPipelineAsset::mixedLighting>("mixedLighting")
      .Field<&CrispRenderPipelineAsset::shadowSettings>("shadowSettings");
  // The mask defaults to all bits, the same value the renderer uses for a camera without this
  // component.
  Reflect<CrispAdditionalCameraData>("CrispAdditionalCameraData")
      .Base<platform::MonoBehaviour>()
      .Field<&CrispAdditionalCameraData::renderingLayerMask>("renderingLayerMask");
  Reflect<MosaicSetting>("MosaicSetting")
      .Field<&MosaicSetting::active>("active")
      .Field<&MosaicSetting::shader>("shader")
      .Field<&MosaicSetting::size>("size");
  Reflect<GreySetting>("GreySetting").Field<&GreySetting::active>("active").Field<&GreySetting::shader>("shader");
  Reflect<FlipSetting>("FlipSetting")
      .Field<&FlipSetting::active>("active")
      .Field<&FlipSetting::shader>("shader")
      .Field<&FlipSetting::horizontal>("horizontal")
      .Field<&FlipSetting::vertical>("vertical");
  // Adds no fields and serves as the base that CrispPostprocessStack names next.
  Reflect<PostprocessStack>("PostprocessStack").Base<platform::MonoBehaviour>();
  // Each effect's settings are a nested record with its own active flag and shader, so a new
  // effect needs both a record above and a field here.
  Reflect<CrispPostprocessStack>("CrispPostprocessStack")
      .Base<PostprocessStack>()
      .Field<&CrispPostprocessStack::mosaicSetting>("mosaicSetting")
      .Field<&CrispPostprocessStack::greySetting>("greySetting")
      .Field<&CrispPostprocessStack::flipSetting>("flipSetting");
}

}  // namespace crisp
