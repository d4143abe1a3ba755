/*
 * Divides the sprite's pixel rectangle by the texture size and stores the two corners in every
 * vertex, overwriting its uv1 and uv2. A 64 by 64 sprite at (128, 0) in a 256 by 128 texture gives
 * (0.5, 0) and (0.75, 0.5).
 */
#include "Library/View/Input/SpriteRectToUV12.h"

#include "platform/graphics/GpuTexture.h"

namespace crisp {

void SpriteRectToUV12::Awake() {
  BaseMeshEffect::Awake();
  _img = GetComponent<platform::ui::Image>();
}

void SpriteRectToUV12::ModifyMesh(platform::ui::VertexHelper& vh) {
  platform::ui::Image* image = _img.get();
  if (!IsActive() || image == nullptr || vh.currentVertCount() == 0) return;
  const auto& sprite = image->sprite();
  if (sprite == nullptr || sprite->texture == nullptr) return;
  const float w = static_cast<float>(sprite->texture->width());
  const float h = static_cast<float>(sprite->texture->height());
  // Keeps the divisions below from running with a zero size.
  if (!(w > 0) || !(h > 0)) return;
  const platform::Rect& r = sprite->rect;
  const platform::Vector4 uvMin{r.xMin() / w, r.yMin() / h, 0, 0};
  const platform::Vector4 uvMax{r.xMax() / w, r.yMax() / h, 0, 0};
  for (platform::ui::UIVertex& v : vh.vertices()) {
    v.uv1 = uvMin;
    v.uv2 = uvMax;
  }
}

}  // namespace crisp
