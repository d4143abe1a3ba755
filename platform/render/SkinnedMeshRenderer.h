// A renderer of a skinned mesh: the shared mesh in its bind pose, moved by bones. Every vertex
// follows up to four bones by its weights; the drawn mesh is computed on the CPU into a mesh of
// the renderer's own whenever a bone's placement relative to the renderer, a bone slot or the
// shared mesh has changed since the last draw (nothing is recomputed, or allocated, for a still
// pose, nor when only other objects move).
//
// Bones are transforms, slot i moving the vertices weighted to bind pose i. An empty or
// destroyed slot, or a weight naming a slot past the bones, leaves those vertices where the bind
// pose has them. Without bind poses or bone weights the shared mesh is drawn as it is.
//
// Sub-mesh i draws with material i (Renderer::sharedMaterials).
//
// Ownership: the shared mesh belongs to whoever made it; a renderer may be handed assets to own
// (a combined mesh, its atlas and material), which are deleted with it. Main thread only.
//
// In documents:
//   { "type": "SkinnedMeshRenderer", "fields": { "sharedMaterials": [ {"$asset": "..."} ],
//       "bones": [ {"$ref": "Armature/Hip"}, {"$ref": "Armature/Hip/Spine"} ] } }
#pragma once

#include <memory>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace crisp::platform {

class SkinnedMeshRenderer : public Renderer {
 public:
  WeakRef<Mesh> sharedMesh;
  std::vector<WeakRef<Transform>> bones;

  // The bones as plain pointers (null for empty or destroyed slots), and setting them.
  std::vector<Transform*> GetBones() const;
  void SetBones(const std::vector<Transform*>& transforms);

  const Mesh* drawnMesh() const override;

  // Hands an asset to this renderer, which deletes it when it is destroyed. Returns the asset.
  template <class T>
  T* Own(std::unique_ptr<T> asset) {
    T* raw = asset.get();
    owned_.push_back(std::unique_ptr<Object>(std::move(asset)));
    return raw;
  }

  // Gives up every asset handed to Own, to a caller that keeps them alive.
  std::vector<std::unique_ptr<Object>> ReleaseOwned() { return std::move(owned_); }
  // Takes over assets released by another renderer.
  void Own(std::vector<std::unique_ptr<Object>> assets) {
    for (auto& asset : assets) owned_.push_back(std::move(asset));
  }

  ~SkinnedMeshRenderer() override;

 private:
  // Brings the skinned copy up to date; false when the shared mesh is drawn as it is.
  bool Skin() const;
  // Same shared mesh (and version) and the same bones as the skinned copy was made from.
  bool SameInputs(const Mesh& mesh) const;

  mutable std::unique_ptr<Mesh> skinned_;
  mutable std::vector<Matrix4x4> skinMatrices_;
  mutable std::vector<Matrix4x4> pendingMatrices_;
  mutable std::vector<Matrix4x4> normalMatrices_;
  // What the skinned copy was computed from.
  mutable std::uint64_t skinnedAtChange_ = ~0ull;
  mutable std::uint32_t skinnedMeshVersion_ = 0;
  mutable std::int64_t skinnedMeshId_ = 0;
  mutable std::vector<WeakRef<Transform>> skinnedBones_;
  mutable std::vector<bool> skinnedBonesAlive_;
  std::vector<std::unique_ptr<Object>> owned_;
};

}  // namespace crisp::platform
