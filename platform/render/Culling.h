// Culling: what one camera sees. The render context culls a camera's parameters into a results
// handle: the visible renderers (frustum against world bounds, the camera's layer mask), the
// visible lights with their final values, the per-object light index map, and the shadow views of
// each light (directional cascades, spot cones, point cube faces).
//
// A CullingResults handle is valid until the context that made it submits; its data belongs to
// the context. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderTypes.h"

namespace crisp::platform {

class Camera;
class Light;

struct ScriptableCullingParameters {
  const Camera* camera = nullptr;
  Matrix4x4 view, projection;
  FrustumPlanes cullingPlanes{};
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  Vector3 cameraPosition;
  float shadowDistance = 0;
};

struct VisibleLight {
  LightType lightType = LightType::Directional;
  Matrix4x4 localToWorldMatrix;  // third column: forward, fourth: position
  Color finalColor;
  float range = 0;
  float spotAngle = 0;
  WeakRef<Light> light;
};

// What a shadow view covers: the sphere the cascade selects by, and the planes its casters are
// culled against.
struct ShadowSplitData {
  Vector4 cullingSphere;  // centre, radius (not squared)
  std::array<Plane, 6> cullingPlanes{};
  int cullingPlaneCount = 0;
  float shadowCascadeBlendCullingFactor = 1;
};

enum class CubemapFace : std::int32_t { PositiveX = 0, NegativeX = 1, PositiveY = 2, NegativeY = 3, PositiveZ = 4, NegativeZ = 5 };

// Filled by ScriptableRenderContext::Cull.
struct CullingData {
  ScriptableCullingParameters parameters;
  float cameraNear = 0.3f, cameraFov = 60, cameraAspect = 1;
  bool cameraOrthographic = false;
  std::vector<int> visibleRenderers;  // registry indices
  std::vector<VisibleLight> visibleLights;
  std::vector<int> lightIndexMap;      // per visible light
  std::vector<Bounds> casterBounds;    // per visible light
  std::vector<std::uint8_t> hasCasters;
};

class CullingResults {
 public:
  CullingResults() = default;
  explicit CullingResults(CullingData* data) : data_(data) {}

  bool valid() const { return data_ != nullptr; }
  const std::vector<int>& visibleRenderers() const;
  const std::vector<VisibleLight>& visibleLights() const;
  const ScriptableCullingParameters& parameters() const { return data_->parameters; }

  // The per-object light index map: a copy to change and hand back with SetLightIndexMap.
  std::vector<int> GetLightIndexMap() const { return data_->lightIndexMap; }
  void GetLightIndexMap(std::vector<int>& out) const { out = data_->lightIndexMap; }
  // Sizes other than the visible light count are a caller's bug.
  void SetLightIndexMap(const std::vector<int>& map);
  const std::vector<int>& lightIndexMap() const { return data_->lightIndexMap; }

  // False when the light casts no shadows, no shadow-casting renderer lies in its reach, or the
  // index is bad.
  bool GetShadowCasterBounds(int lightIndex, Bounds& out) const;

  // Cascade `splitIndex` of `splitCount` of a directional light; `ratios` split the shadow
  // distance (cumulative fractions, the last cascade ends at the distance). False for bad input.
  bool ComputeDirectionalShadowMatricesAndCullingPrimitives(int lightIndex, int splitIndex, int splitCount,
                                                            Vector3 ratios, int resolution, float nearPlaneOffset,
                                                            Matrix4x4& view, Matrix4x4& projection,
                                                            ShadowSplitData& split) const;
  bool ComputeSpotShadowMatricesAndCullingPrimitives(int lightIndex, Matrix4x4& view, Matrix4x4& projection,
                                                     ShadowSplitData& split) const;
  bool ComputePointShadowMatricesAndCullingPrimitives(int lightIndex, CubemapFace face, float fovBias,
                                                      Matrix4x4& view, Matrix4x4& projection,
                                                      ShadowSplitData& split) const;

  bool operator==(const CullingResults&) const = default;
  CullingData* data() const { return data_; }

 private:
  CullingData* data_ = nullptr;
};

// The split distances (from the camera) where cascade `i` of `count` starts and ends.
void CascadeRange(float nearPlane, float shadowDistance, int i, int count, Vector3 ratios, float& start, float& end);

// Culls renderers and lights into `out` (the context's Cull does this).
void CullScene(const ScriptableCullingParameters& p, CullingData& out);

}  // namespace crisp::platform
