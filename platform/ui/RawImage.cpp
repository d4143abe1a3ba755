/*
 * Draws a texture as one quad filling the rectangle, with uvRect picking the part shown; changing
 * the texture or that part marks the mesh for a rebuild.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/RectTransform.h"
#include "platform/graphics/GpuTexture.h"

namespace crisp::platform::ui {

void RawImage::SetTexture(const GpuTexture* texture) {
  if (texture == texture_) return;
  texture_ = texture;
  SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  if (!texture_ || !rectTransform()) return;
  // A 512 x 256 texture with a uvRect 0.5 wide and 1 high gives 256 x 256.
  rectTransform()->SetSizeDelta({static_cast<float>(texture_->width()) * uvRect_.width,
                                 static_cast<float>(texture_->height()) * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  vh.AddQuad(r.min(), r.max(), Color32::From(color()), uvRect_.min(), uvRect_.max());
}

}  // namespace crisp::platform::ui
