// Image: a UI graphic that shows a sprite tinted by its colour. Simple images stretch the sprite
// over the rectangle; sliced images keep the sprite's borders at their size (in canvas units: the
// sprite's pixels per unit against the canvas's reference pixels per unit) and stretch the middle.
// Without a sprite the rectangle is drawn in the colour.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/Sprite.h"

namespace crisp::platform::ui {

enum class ImageType : std::uint8_t { Simple, Sliced };

class Image : public MaskableGraphic {
 public:
  Image() = default;

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite);
  ImageType type() const { return type_; }
  void SetType(ImageType type);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill);
  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  const GpuTexture* mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void PopulateSliced(VertexHelper& vh, const Rect& r, Color32 color) const;
  std::shared_ptr<const Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  bool fillCenter_ = true;
};

}  // namespace crisp::platform::ui
