/*
 * Resolves the pipeline's shader property names to integer ids during static initialisation, so
 * passes can bind by id without looking names up. Initialisation order across translation units is
 * unspecified, so another file's static initialiser must not read these ids.
 */
#include "CrispRP/RenderingData.h"

#include "platform/render/ShaderIds.h"

namespace crisp {
namespace {
int Id(const char* name) { return platform::ShaderIds::PropertyToID(name); }
}  // namespace

// Taken in this order at start-up, so the ids are the same in every run.
const int RenderingData::kColorAttachmentId = Id("_CameraColorAttachment");
const int RenderingData::kDepthAttachmentId = Id("_CameraDepthAttachment");
const int RenderingData::kCameraOpaqueTextureId = Id("_CameraOpaqueTexture");
const int RenderingData::kCameraDepthTextureId = Id("_CameraDepthTexture");
// This name ends in `Id`, unlike the other texture names; a shader sampling the final texture must
// spell it the same way.
const int RenderingData::kCameraFinalTextureId = Id("_CameraFinalTextureId");
const int RenderingData::kSourceTextureId = Id("_SourceTexture");
const int RenderingData::kSourceTextureTexelSizeId = Id("_SourceTexture_TexelSize");
// The Copy shader names this property and the next as its blend factors, so the values set under
// them decide how the final copy blends.
const int RenderingData::kSrcBlendId = Id("_CameraSrcBlend");
const int RenderingData::kDstBlendId = Id("_CameraDstBlend");
const int RenderingData::kMainLightPosition = Id("_MainLightPosition");
const int RenderingData::kMainLightColor = Id("_MainLightColor");
const int RenderingData::kMainLightOcclusionProbes = Id("_MainLightOcclusionProbes");
const int RenderingData::kMainLightWorldToShadow = Id("_MainLightWorldToShadow");
const int RenderingData::kMainLightShadowParams = Id("_MainLightShadowParams");
const int RenderingData::kMainLightShadowmapTexture = Id("_MainLightShadowmapTexture");
const int RenderingData::kMainLightCascadeCount = Id("_MainLightCascadeCount");
const int RenderingData::kMainLightCascadeCullingSpheres = Id("_MainLightCascadeCullingSpheres");
// The shader name lacks the `Soft` of the constant; the lit shader reads four offsets under it.
const int RenderingData::kMainLightSoftShadowOffset = Id("_MainLightShadowOffset");
const int RenderingData::kShadowBias = Id("_ShadowBias");
const int RenderingData::kLightPosition = Id("_LightPosition");
const int RenderingData::kAdditionalLightsCount = Id("_AdditionalLightsCount");
const int RenderingData::kAdditionalLightsPosition = Id("_AdditionalLightsPosition");
const int RenderingData::kAdditionalLightsColor = Id("_AdditionalLightsColor");
const int RenderingData::kAdditionalLightsAttenuation = Id("_AdditionalLightsAttenuation");
const int RenderingData::kAdditionalLightsSpotDir = Id("_AdditionalLightsSpotDir");
const int RenderingData::kAdditionalLightsOcclusionProbes = Id("_AdditionalLightsOcclusionProbes");
const int RenderingData::kAdditionalLightsShadowmapTexture = Id("_AdditionalLightsShadowmapTexture");
// Eight per-light vectors in the lit shader, with the light's first atlas tile in w. The next
// array holds one matrix per tile, sixteen in all, of which a point light takes six.
const int RenderingData::kAdditionalShadowParams = Id("_AdditionalShadowParams");
const int RenderingData::kAdditionalLightsWorldToShadow = Id("_AdditionalLightsWorldToShadow");
const int RenderingData::kAdditionalShadowOffset = Id("_AdditionalShadowOffset");
const int RenderingData::kAdditionalShadowFadeParams = Id("_AdditionalShadowFadeParams");

}  // namespace crisp
