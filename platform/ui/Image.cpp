/*
 * Builds the quads for a sprite: one for a simple image, up to nine for a sliced one. The setters
 * only mark the vertices dirty, and OnPopulateMesh later picks the path from the sprite, type and
 * border. Texture coordinates are the sprite's pixel rectangle divided by the texture size, so a
 * sprite can be one part of a larger texture.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/RectTransform.h"
#include "platform/graphics/GpuTexture.h"
#include "platform/ui/Canvas.h"

namespace crisp::platform::ui {

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetType(ImageType type) {
  if (type == type_) return;
  type_ = type;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
  if (fill == fillCenter_) return;
  fillCenter_ = fill;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!sprite_ || !rectTransform()) return;
  rectTransform()->SetSizeDelta(sprite_->rect.size());
}

const GpuTexture* Image::mainTexture() const { return sprite_ ? sprite_->texture : nullptr; }

void Image::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const Color32 color = Color32::From(this->color());
  if (!sprite_ || !sprite_->texture) {
    vh.AddQuad(r.min(), r.max(), color, {0, 0}, {1, 1});
    return;
  }
  // A sprite without borders has nothing to slice and is drawn as a simple image, even with
  // fillCenter_ off.
  if (type_ == ImageType::Sliced && sprite_->border != Vector4{}) {
    PopulateSliced(vh, r, color);
    return;
  }
  const float tw = static_cast<float>(sprite_->texture->width()), th = static_cast<float>(sprite_->texture->height());
  const Rect s = sprite_->rect;
  vh.AddQuad(r.min(), r.max(), color, {s.xMin() / tw, s.yMin() / th}, {s.xMax() / tw, s.yMax() / th});
}

void Image::PopulateSliced(VertexHelper& vh, const Rect& r, Color32 color) const {
  const Sprite& sp = *sprite_;
  const float tw = static_cast<float>(sp.texture->width()), th = static_cast<float>(sp.texture->height());
  const Canvas* c = canvas();
  // Canvas units per sprite pixel: a reference of 100 and a sprite at 50 pixels per unit give 2,
  // so a 10-pixel border is 20 units wide.
  const float unitsPerPixel = (c ? c->referencePixelsPerUnit() : 100.0f) / (sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100.0f);
  float left = sp.border.x * unitsPerPixel, bottom = sp.border.y * unitsPerPixel;
  float right = sp.border.z * unitsPerPixel, top = sp.border.w * unitsPerPixel;
  // A rectangle smaller than its borders shrinks them in proportion rather than folding over.
  if (left + right > r.width && left + right > 0) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column has no width left.
    const float k = r.width / (left + right);
    left *= k, right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    const float k = r.height / (bottom + top);
    bottom *= k, top *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  const Rect s = sp.rect;
  // Uses the unshrunk pixel borders, so a reduced corner still shows its whole piece of the
  // sprite, only squeezed.
  const float us[4] = {s.xMin() / tw, (s.xMin() + sp.border.x) / tw, (s.xMax() - sp.border.z) / tw, s.xMax() / tw};
  const float vs[4] = {s.yMin() / th, (s.yMin() + sp.border.y) / th, (s.yMax() - sp.border.w) / th, s.yMax() / th};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter_) continue;
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      vh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, color, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
    }
}

}  // namespace crisp::platform::ui
