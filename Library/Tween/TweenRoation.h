// TweenRoation: turns its UI rectangle about the screen axis, local Euler angles (0, 0, angle),
// with the angle blended from `from` to `to` degrees.
#pragma once

#include "Library/Tween/Tween.h"

namespace crisp {

class TweenRoation : public Tween {
 public:
  TweenRoation() = default;

  float from = 0;
  float to = 0;

 protected:
  void Start() override;
  void OnUpdate(float value) override;
};

}  // namespace crisp
