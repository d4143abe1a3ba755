// The device copies of the pictures the launcher's windows show: one GPU texture per Texture2D
// (a packaged picture, the splash image), made on first use and kept while the picture lives.
// A service (a hidden scene object) so the copies go with the engine, before the device closes.
//
// Without an open graphics device nothing is made (null), as on a server. Main thread only;
// a returned texture stays valid while the service lives (graphics keep plain pointers to it), so
// copies are never freed before then: a changed picture gets a new copy and the old one is kept.
// The launcher shows a handful of pictures, so this costs little.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Library/Core/MonoSingleton.h"
#include "platform/core/WeakRef.h"
#include "platform/render/Texture.h"

namespace crisp {

namespace platform {
class GpuTexture;
}  // namespace platform

class LauncherTextures : public MonoSingleton<LauncherTextures> {
 public:
  LauncherTextures();
  ~LauncherTextures() override;

  // The device copy of `picture` (a Texture2D); null without a device or for anything else.
  static const platform::GpuTexture* For(const platform::Object* picture);

 protected:
  void OnDestroy() override;

 private:
  struct Copy {
    platform::WeakRef<platform::Texture2D> source;
    std::uint32_t version = 0;
    std::unique_ptr<platform::GpuTexture> texture;
  };
  const platform::GpuTexture* Find(platform::Texture2D* picture);
  std::unordered_map<const platform::Texture2D*, Copy> copies_;
  std::vector<std::unique_ptr<platform::GpuTexture>> retired_;
};

}  // namespace crisp
