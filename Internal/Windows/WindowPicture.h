// WindowPicture: puts a packaged picture on the image (or raw image) beside it, as the launcher's
// window templates name it:
//
//   {"type": "WindowPicture", "fields": {"picture": {"$asset": "UI/Launcher/Panel"},
//                                        "border": [14, 14, 14, 14]}}
//
// A border (left, bottom, right, top, in pixels) makes the image sliced: corners keep their
// size, the middle stretches, so one small panel picture fits every window size. `nativeSize`
// sizes the rectangle to the picture. Applied when the object first becomes active; without a
// graphics device (a server) it does nothing and the graphic keeps its colour.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture.h"

namespace crisp {

class WindowPicture : public platform::MonoBehaviour {
 public:
  platform::Texture2D* picture = nullptr;
  platform::Vector4 border;
  bool nativeSize = false;

  // Puts the picture on the graphic now; false when there is no graphic, picture or device.
  bool Apply();

 protected:
  void Awake() override { Apply(); }
};

}  // namespace crisp
