#pragma once
// The device copies of the demo window's pictures: one GPU texture and sprite per picture, made
// when the window is built. Without an open graphics device (a server, a headless run) nothing
// is made and the images keep their plain colours, so the game runs the same with or without a
// screen. The copies belong to the window component, which is freed together with the images
// that show them (never before a frame that still draws them).
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GpuTexture.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace demo {

class DemoArt {
 public:
  // The sprite over the whole of `picture` (null without a device or a picture); `border` is the
  // nine-slice border in pixels.
  std::shared_ptr<const crisp::platform::ui::Sprite> SpriteOf(const crisp::platform::Texture2D* picture,
                                                              crisp::platform::Vector4 border = {});
  DemoArt() = default;
  DemoArt(const DemoArt&) = delete;
  DemoArt& operator=(const DemoArt&) = delete;
  ~DemoArt();

 private:
  std::vector<std::unique_ptr<crisp::platform::GpuTexture>> textures_;
};

}  // namespace demo
