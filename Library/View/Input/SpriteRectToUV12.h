// A mesh effect that hands the image's sprite rectangle within its atlas texture to the shader:
// UV1 = (uMin, vMin, 0, 0) and UV2 = (uMax, vMax, 0, 0) on every vertex.
#pragma once

#include "platform/core/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/MeshEffect.h"

namespace crisp {

class SpriteRectToUV12 : public platform::ui::BaseMeshEffect {
 public:
  platform::WeakRef<platform::ui::Image> _img;
  void ModifyMesh(platform::ui::VertexHelper& vh) override;

 protected:
  void Awake() override;
};

}  // namespace crisp
