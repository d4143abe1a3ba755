// Merging the skinned parts of a character (head, body, weapon, ...) into one skinned mesh on its
// skeleton object, optionally with all their main textures packed into one atlas so that the
// whole character draws with a single material. Meant for load time: every part's mesh is copied
// once per sub-mesh and textures are packed. Main thread only.
#pragma once

#include <initializer_list>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace crisp {

class SkinnedMeshKit {
 public:
  // Replaces any skinned mesh renderer on `skeleton` (at once) with a new one drawing the parts
  // of `meshes` in order, bound to the parts' bones concatenated once per sub-mesh (each part's
  // bones follow the bind poses its mesh brings in).
  //
  // `combine` false: one sub-mesh per part sub-mesh, and the parts' materials in order.
  // `combine` true: one sub-mesh and one material, a copy of the first part's material whose
  // main texture ("_MainTex") is a 1024 x 1024 atlas of every listed material's main texture (the
  // white texture for a material without one). Entry k (part sub-mesh k overall) takes the atlas
  // rectangle of material k, so each part needs one material per sub-mesh; UVs are clamped to
  // 0..1 before they are moved into their rectangle. An entry without a rectangle keeps its UVs.
  //
  // The combined mesh, the atlas and the atlas material belong to the new renderer and go with
  // it. Null parts and parts without a mesh are skipped. Returns the new renderer, or null when
  // `skeleton` is null.
  static platform::SkinnedMeshRenderer* Combine(std::span<platform::SkinnedMeshRenderer* const> meshes,
                                                platform::GameObject* skeleton, bool combine = true);
  static platform::SkinnedMeshRenderer* Combine(std::initializer_list<platform::SkinnedMeshRenderer*> meshes,
                                                platform::GameObject* skeleton, bool combine = true) {
    return Combine(std::span<platform::SkinnedMeshRenderer* const>(meshes.begin(), meshes.size()), skeleton, combine);
  }

  // The property of a material's main texture.
  static int MainTexId();
  static constexpr int AtlasSize = 1024;
};

}  // namespace crisp
