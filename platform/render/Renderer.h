// Drawable components. A Renderer draws a mesh with one material per sub-mesh (here: one mesh,
// the first material) and is found by culling through the RendererRegistry while it is enabled on
// an active object.
//
// MeshRenderer in documents:
//   { "type": "MeshRenderer", "fields": { "mesh": "Cube",
//       "sharedMaterials": [ {"$asset": "Materials/Ground"} ], "castShadows": true,
//       "renderingLayerMask": 1, "sortingOrder": 0 } }
// "mesh" names a built-in primitive (Cube, Plane, Sphere, Quad); code may set `sharedMesh`
// instead. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/render/Bounds.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace crisp::platform {

class Material;
class Mesh;

class Renderer : public MonoBehaviour {
 public:
  std::vector<Material*> sharedMaterials;
  int sortingOrder = 0;
  int sortingLayerID = 0;
  std::uint32_t renderingLayerMask = 1;
  bool castShadows = true;
  bool receiveShadows = true;

  Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  void SetSharedMaterial(Material* m);
  virtual const Mesh* drawnMesh() const = 0;

  // Values drawn over the material's (copied in: assign again after changing the set).
  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
  bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }

  // Index in the registry while enabled, else -1.
  int registryIndex() const { return registryIndex_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RendererRegistry;
  int registryIndex_ = -1;
  MaterialPropertyBlock propertyBlock_;
};

class MeshRenderer : public Renderer {
 public:
  std::string mesh;  // built-in primitive name
  const Mesh* sharedMesh = nullptr;

  const Mesh* drawnMesh() const override;
  void OnAfterDeserialize();
};

// The enabled renderers, with their world matrices and bounds in flat arrays for culling.
// `Refresh` brings matrices and bounds up to date from the transforms; the pipeline calls it
// once per frame before culling.
class RendererRegistry {
 public:
  static RendererRegistry& Instance();

  int count() const { return int(renderers_.size()); }
  Renderer* renderer(int i) const { return renderers_[size_t(i)]; }
  const std::vector<Bounds>& worldBounds() const { return bounds_; }
  const Matrix4x4& localToWorld(int i) const { return matrices_[size_t(i)]; }
  const Bounds& bounds(int i) const { return bounds_[size_t(i)]; }
  std::uint32_t layerBit(int i) const { return layerBits_[size_t(i)]; }
  // The mesh each renderer draws, as of the last Refresh (or its registration).
  const Mesh* mesh(int i) const { return meshes_[size_t(i)]; }
  // Drawing reads these per renderer from flat arrays rather than from scattered components.
  struct DrawState {
    const Material* material;
    std::uint32_t renderingLayerMask;
    std::int32_t sortingOrder;
    std::int32_t sortingLayerID;
  };
  const DrawState& drawState(int i) const { return drawStates_[size_t(i)]; }

  void Refresh();

 private:
  static DrawState StateOf(const Renderer& r) {
    return {r.sharedMaterial(), r.renderingLayerMask, r.sortingOrder, r.sortingLayerID};
  }
  friend class Renderer;
  void Add(Renderer* r);
  void Remove(Renderer* r);

  std::vector<Renderer*> renderers_;
  std::vector<Matrix4x4> matrices_;
  std::vector<Bounds> bounds_;
  std::vector<std::uint32_t> layerBits_;
  std::vector<const Mesh*> meshes_;
  std::vector<DrawState> drawStates_;
};

}  // namespace crisp::platform
