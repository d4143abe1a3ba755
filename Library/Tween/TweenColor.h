// TweenColor: blends the colour of the Image on its own scene object from `from` to `to`, per
// channel. Needs that Image (the failure is raised when a value is applied without one).
#pragma once

#include "Library/Tween/Tween.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"

namespace crisp {

class TweenColor : public Tween {
 public:
  TweenColor() = default;

  platform::Color from{0, 0, 0, 1};
  platform::Color to{0, 0, 0, 1};
  platform::ui::Image* image = nullptr;

 protected:
  void Awake() override;
  void Start() override;
  void OnUpdate(float value) override;

 private:
  platform::ui::Image& RequireImage() const;
};

}  // namespace crisp
