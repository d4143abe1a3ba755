#include "DemoArt.h"

#include "platform/graphics/GraphicsDevice.h"

namespace demo {

std::shared_ptr<const crisp::platform::ui::Sprite> DemoArt::SpriteOf(const crisp::platform::Texture2D* picture,
                                                                     crisp::platform::Vector4 border) {
  if (picture == nullptr || !crisp::platform::GraphicsDevice::Exists()) return nullptr;
  auto texture = crisp::platform::GpuTexture::FromImage(picture->name(), picture->image());
  if (texture == nullptr) return nullptr;  // logged by the device
  auto sprite = crisp::platform::ui::Sprite::Create(picture->name(), *texture, border);
  textures_.push_back(std::move(texture));
  return sprite;
}

DemoArt::~DemoArt() {
  // A device closed first has taken its textures with it; there is nothing left to delete.
  if (!crisp::platform::GraphicsDevice::Exists()) {
    for (auto& texture : textures_) (void)texture.release();
  }
}

}  // namespace demo
