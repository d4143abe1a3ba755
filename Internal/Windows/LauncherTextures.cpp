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
  auto found = copies_.find(picture);
  if (found != copies_.end()) {
    Copy& copy = found->second;
    if (copy.source.get() == picture && copy.version == picture->version()) return copy.texture.get();
    // A changed picture, or a new one where a dead one was: graphics may still point at the old
    // copy, so it is kept (retired) rather than freed under them.
    retired_.push_back(std::move(copy.texture));
    copies_.erase(found);
  }
  Copy& copy = copies_[picture];
  copy.source = picture;
  copy.version = picture->version();
  copy.texture = platform::GpuTexture::FromImage(picture->name(), picture->image());
  return copy.texture.get();
}

void LauncherTextures::OnDestroy() { copies_.clear(); }

}  // namespace crisp
