/*
 * Builds shared sprites over a texture; the short form covers the whole texture and forwards to
 * the one taking a pixel rectangle.
 */
#include "platform/ui/Sprite.h"

#include "platform/graphics/GpuTexture.h"

namespace crisp::platform::ui {

std::shared_ptr<Sprite> Sprite::Create(std::string name, const GpuTexture& texture, Vector4 border) {
  return Create(std::move(name), texture,
                Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())), border);
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, const GpuTexture& texture, Rect rect, Vector4 border) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  // Only the address is kept, so the sprite has no share in the texture's lifetime.
  sprite->texture = &texture;
  sprite->rect = rect;
  sprite->border = border;
  return sprite;
}

}  // namespace crisp::platform::ui
