/*
 * Keeps enabled renderers in a registry of parallel arrays, where one index addresses the same
 * renderer in each array. Enabling adds an entry, disabling removes it, and Refresh rewrites the
 * cached values from the components. Add, Remove and Refresh must treat the arrays alike, or the
 * indices stop matching.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

namespace crisp::platform {

// Replaces only the first slot; materials for further sub-meshes stay as they are.
void Renderer::SetSharedMaterial(Material* m) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(m);
  } else {
    sharedMaterials.front() = m;
  }
}

void Renderer::OnEnable() { RendererRegistry::Instance().Add(this); }
void Renderer::OnDisable() { RendererRegistry::Instance().Remove(this); }

const Mesh* MeshRenderer::drawnMesh() const {
  if (sharedMesh) return sharedMesh;
  return mesh.empty() ? nullptr : Mesh::GetPrimitive(mesh);
}

void MeshRenderer::OnAfterDeserialize() {
  if (!mesh.empty() && !Mesh::GetPrimitive(mesh)) sharedMesh = nullptr;
}

RendererRegistry& RendererRegistry::Instance() {
  static RendererRegistry registry;
  return registry;
}

// Fills the cached values at once, so a renderer enabled after this frame's Refresh already has a
// usable entry. A second call for a registered renderer does nothing.
void RendererRegistry::Add(Renderer* r) {
  if (r->registryIndex_ >= 0) return;
  r->registryIndex_ = int(renderers_.size());
  renderers_.push_back(r);
  matrices_.push_back(r->transform()->localToWorldMatrix());
  const Mesh* mesh = r->drawnMesh();
  bounds_.push_back(mesh ? mesh->bounds().Transformed(matrices_.back()) : Bounds{});
  layerBits_.push_back(1u << r->gameObject()->layer());
  meshes_.push_back(mesh);
  drawStates_.push_back(StateOf(*r));
}

// Moves the last entry into the gap, so removal takes constant time but changes the order.
// Removing index 1 of 4 moves entry 3 to slot 1 and sets its stored index to 1; indices kept from
// before may then name another renderer.
void RendererRegistry::Remove(Renderer* r) {
  const int i = r->registryIndex_;
  if (i < 0) return;
  const int last = int(renderers_.size()) - 1;
  if (i != last) {
    renderers_[size_t(i)] = renderers_[size_t(last)];
    matrices_[size_t(i)] = matrices_[size_t(last)];
    bounds_[size_t(i)] = bounds_[size_t(last)];
    layerBits_[size_t(i)] = layerBits_[size_t(last)];
    meshes_[size_t(i)] = meshes_[size_t(last)];
    drawStates_[size_t(i)] = drawStates_[size_t(last)];
    renderers_[size_t(i)]->registryIndex_ = i;
  }
  renderers_.pop_back();
  matrices_.pop_back();
  bounds_.pop_back();
  layerBits_.pop_back();
  meshes_.pop_back();
  drawStates_.pop_back();
  r->registryIndex_ = -1;
}

void RendererRegistry::Refresh() {
  for (size_t i = 0; i < renderers_.size(); ++i) {
    Renderer* r = renderers_[i];
    matrices_[i] = r->transform()->localToWorldMatrix();
    const Mesh* mesh = r->drawnMesh();
    bounds_[i] = mesh ? mesh->bounds().Transformed(matrices_[i]) : Bounds{};
    layerBits_[i] = 1u << r->gameObject()->layer();
    meshes_[i] = mesh;
    drawStates_[i] = StateOf(*r);
  }
}

}  // namespace crisp::platform
