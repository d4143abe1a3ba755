#include "platform/ui/Graphic.h"

namespace crisp::platform {

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

}  // namespace crisp::platform
