// TweenPosition: blends the anchored 3D position of its UI rectangle from `from` to `to`.
#pragma once

#include "Library/Tween/Tween.h"
#include "platform/math/Vector3.h"

namespace crisp {

class TweenPosition : public Tween {
 public:
  TweenPosition() = default;

  platform::Vector3 from;
  platform::Vector3 to;

 protected:
  void Start() override;
  void OnUpdate(float value) override;
};

}  // namespace crisp
