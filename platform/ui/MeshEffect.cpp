/*
 * Builds drop shadows and outlines by adding moved, tinted copies of a graphic's triangles to its
 * mesh. Copied vertices go to the end of the vertex list while their indices go to the front of
 * the index list, so the originals keep their vertex numbers yet are drawn last. An outline
 * repeats this four times.
 */
#include "platform/ui/MeshEffect.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::Invalidate() const {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::AppendShadow(VertexHelper& vh, int count, int indexCount, Vector2 offset) const {
  // The shadow goes first so the original draws over it: shift the originals' indices.
  auto& vertices = vh.vertices();
  auto& indices = vh.indices();
  const auto n = static_cast<std::uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    UIVertex v = vertices[static_cast<std::size_t>(i)];
    v.position.x += offset.x;
    v.position.y += offset.y;
    Color32 c = Color32::From(effectColor);
    // Both alphas run from 0 to 255, so dividing by 255 scales one by the other: 128 and 128 give
    // 64.
    if (useGraphicAlpha) c.a = static_cast<std::uint8_t>(c.a * v.color.a / 255);
    v.color = c;
    vertices.push_back(v);
  }
  std::vector<std::uint32_t> shadowIndices;
  shadowIndices.reserve(static_cast<std::size_t>(indexCount));
  // The original triangles stay last, whatever was prepended before.
  const std::size_t originals = indices.size() - static_cast<std::size_t>(indexCount);
  // The copies start at vertex n, so a quad's index 2 becomes 6 in the first pass and 10 in an
  // outline's second.
  for (int i = 0; i < indexCount; ++i) shadowIndices.push_back(indices[originals + static_cast<std::size_t>(i)] + n);
  indices.insert(indices.begin(), shadowIndices.begin(), shadowIndices.end());
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  AppendShadow(vh, vh.currentVertCount(), vh.currentIndexCount(), effectDistance);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  // Counts are read once: reading them in the loop would make later passes copy the earlier
  // shadows too.
  const int count = vh.currentVertCount();
  const int indexCount = vh.currentIndexCount();
  const Vector2 d = effectDistance;
  for (Vector2 offset : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}})
    AppendShadow(vh, count, indexCount, offset);
}

}  // namespace crisp::platform::ui
