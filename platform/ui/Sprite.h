// A sprite: a pixel rectangle of a texture (origin at the texture's lower-left), with the
// nine-slice borders (left, bottom, right, top, in pixels) sliced images keep unscaled.
// The texture must outlive every sprite that points at it.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"

namespace crisp::platform {
class GpuTexture;
}

namespace crisp::platform::ui {

struct Sprite {
  std::string name;
  const GpuTexture* texture = nullptr;
  Rect rect;       // pixels in the texture
  Vector4 border;  // left, bottom, right, top
  float pixelsPerUnit = 100;

  // The whole texture as one sprite.
  static std::shared_ptr<Sprite> Create(std::string name, const GpuTexture& texture, Vector4 border = {});
  static std::shared_ptr<Sprite> Create(std::string name, const GpuTexture& texture, Rect rect, Vector4 border = {});
};

}  // namespace crisp::platform::ui
