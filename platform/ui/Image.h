// Image: a UI graphic that shows a sprite tinted by its colour (Graphic). Sprites come with the
// asset system; until then an image draws its rectangle in its colour.
#pragma once

#include "platform/ui/Graphic.h"

namespace crisp::platform {

class Image : public Graphic {
 public:
  Image() = default;
};

}  // namespace crisp::platform
