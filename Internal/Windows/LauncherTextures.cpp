#include "Internal/Windows/LauncherTextures.h"

#include "platform/graphics/GpuTexture.h"
#include "platform/graphics/GraphicsDevice.h"

namespace crisp {

LauncherTextures::LauncherTextures() = default;
LauncherTextures::~LauncherTextures() = default;

const platform::GpuTexture* LauncherTextures::For(const platform::Object* picture) {
  auto* texture = dynamic_cast<const platform::Texture2D*>(picture);
  if (texture == nullptr || !platform::GraphicsDevice::Exists()) return nullptr;
  return Instance()->Find(const_cast<platform::Texture2D*>(texture));
}

const platform::GpuTexture* LauncherTextures::Find(platform::Texture2D* picture) {
  // A dead picture's address may be reused by a new one: entries are checked by liveness first.
  for (auto it = copies_.begin(); it != copies_.end();) {
    it = it->second.source.get() == nullptr ? copies_.erase(it) : std::next(it);
  }
  Copy& copy = copies_[picture];
  if (copy.texture && copy.version == picture->version()) return copy.texture.get();
  copy.source = picture;
  copy.version = picture->version();
  copy.texture = platform::GpuTexture::FromImage(picture->name(), picture->image());
  return copy.texture.get();
}

void LauncherTextures::OnDestroy() { copies_.clear(); }

}  // namespace crisp
