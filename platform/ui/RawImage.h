// RawImage: a UI graphic showing a whole texture (or the part uvRect selects), tinted by its
// colour. SetNativeSize makes a 512 x 256 texture show at 512 x 256 units.
#pragma once

#include "platform/math/Rect.h"
#include "platform/ui/MaskableGraphic.h"

namespace crisp::platform::ui {

class RawImage : public MaskableGraphic {
 public:
  RawImage() = default;
  // The texture must outlive its use here (or be replaced first).
  const GpuTexture* texture() const { return texture_; }
  void SetTexture(const GpuTexture* texture);
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r);
  void SetNativeSize();

  const GpuTexture* mainTexture() const override { return texture_; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  const GpuTexture* texture_ = nullptr;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace crisp::platform::ui
