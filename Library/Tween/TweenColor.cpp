/*
 * Looks the Image up once in Awake and blends each channel as from + (to - from) * value: red
 * going from 0.2 to 0.6 is 0.4 at a curve value of 0.5.
 */
#include "Library/Tween/TweenColor.h"

#include <stdexcept>

namespace crisp {

void TweenColor::Awake() {
  Tween::Awake();
  image = GetComponent<platform::ui::Image>();
}

void TweenColor::Start() {
  Tween::Start();
  RequireImage().SetColor(from);
}

void TweenColor::OnUpdate(float value) {
  RequireImage().SetColor({from.r + (to.r - from.r) * value, from.g + (to.g - from.g) * value,
                           from.b + (to.b - from.b) * value, from.a + (to.a - from.a) * value});
}

platform::ui::Image& TweenColor::RequireImage() const {
  if (image == nullptr) throw std::logic_error("TweenColor on \"" + name() + "\" needs an Image");
  return *image;
}

}  // namespace crisp
