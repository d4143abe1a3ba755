// How renderers are drawn: which shader passes (by "LightMode" tag), in which order, which
// renderers pass the filter, and an optional override material.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Culling.h"
#include "platform/render/RenderTypes.h"

namespace crisp::platform {

class Camera;
class Material;

// A pass tag name, interned (cheap to copy and compare).
struct ShaderTagId {
  // Comes from the same id table as shader property names. A default tag keeps 0.
  int id = 0;
  ShaderTagId() = default;
  explicit ShaderTagId(std::string_view name);
  const std::string& name() const;
  bool operator==(const ShaderTagId&) const = default;
};

// A plain copy of the viewpoint, with no link to the camera. By default it sorts by nothing, from
// the origin.
struct SortingSettings {
  SortingCriteria criteria = SortingCriteria::None;
  Matrix4x4 worldToCamera = Matrix4x4::identity();
  Vector3 cameraPosition;
  SortingSettings() = default;
  explicit SortingSettings(const Camera& camera);
};

struct DrawingSettings {
  static constexpr int kMaxShaderPasses = 16;
  // Slots that were never set hold the default tag, id 0.
  std::array<ShaderTagId, kMaxShaderPasses> passNames{};
  SortingSettings sortingSettings;
  int mainLightIndex = -1;
  bool enableDynamicBatching = false;
  bool enableInstancing = false;
  std::int32_t perObjectData = 0;
  // Not owned; the material must outlive the use of these settings. Null means no override.
  Material* overrideMaterial = nullptr;
  int overrideMaterialPassIndex = 0;

  DrawingSettings() = default;
  DrawingSettings(ShaderTagId first, const SortingSettings& sorting) : sortingSettings(sorting) { passNames[0] = first; }
  // Valid indices are 0 to 15. at() throws on others, negative ones included, since the cast turns
  // them into huge values.
  void SetShaderPassName(int index, ShaderTagId tag) { passNames.at(size_t(index)) = tag; }
  ShaderTagId GetShaderPassName(int index) const { return passNames.at(size_t(index)); }
};

// By default nothing is filtered out: the full queue range and every mask bit set.
struct FilteringSettings {
  RenderQueueRange renderQueueRange = RenderQueueRange::all();
  std::uint32_t layerMask = 0xFFFFFFFFu;
  std::uint32_t renderingLayerMask = 0xFFFFFFFFu;
  FilteringSettings() = default;
  explicit FilteringSettings(RenderQueueRange range, std::uint32_t layers = 0xFFFFFFFFu,
                             std::uint32_t renderingLayers = 0xFFFFFFFFu)
      : renderQueueRange(range), layerMask(layers), renderingLayerMask(renderingLayers) {}
  static FilteringSettings defaultValue() { return FilteringSettings(); }
};

// The constructor leaves splitData at its default, with a plane count of 0. Copy in the split
// computed for the same light and view before drawing. lightIndex counts within
// cullingResults.visibleLights().
struct ShadowDrawingSettings {
  CullingResults cullingResults;
  int lightIndex = -1;
  ShadowSplitData splitData;
  ShadowDrawingSettings() = default;
  ShadowDrawingSettings(CullingResults results, int light) : cullingResults(results), lightIndex(light) {}
};

}  // namespace crisp::platform
