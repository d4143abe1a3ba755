/*
 * Fetches the picture's GPU texture and puts it on the object's raw image or, when there is none,
 * on its image as a new sprite with the border. A raw image takes precedence and ignores the
 * border.
 */
#include "Internal/Windows/WindowPicture.h"

#include "Internal/Windows/LauncherTextures.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace crisp {

bool WindowPicture::Apply() {
  const platform::GpuTexture* texture = LauncherTextures::For(picture);
  if (texture == nullptr) return false;
  if (auto* raw = gameObject()->GetComponent<platform::ui::RawImage>()) {
    raw->SetTexture(texture);
    if (nativeSize) raw->SetNativeSize();
    return true;
  }
  auto* image = gameObject()->GetComponent<platform::ui::Image>();
  if (image == nullptr) return false;
  image->SetSprite(platform::ui::Sprite::Create(picture->name(), *texture, border));
  // One side above zero is enough: a border of 0, 14, 0, 0 is sliced, all zeros is simple.
  const bool sliced = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
  image->SetType(sliced ? platform::ui::ImageType::Sliced : platform::ui::ImageType::Simple);
  if (nativeSize) image->SetNativeSize();
  return true;
}

}  // namespace crisp
