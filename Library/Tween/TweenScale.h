// TweenScale: scales its UI rectangle uniformly relative to the local scale it had when the
// component was created (`origi`), by a factor blended from `from` to `to`.
#pragma once

#include "Library/Tween/Tween.h"
#include "platform/math/Vector3.h"

namespace crisp {

class TweenScale : public Tween {
 public:
  TweenScale() = default;

  float from = 1;
  float to = 1;
  platform::Vector3 origi{1, 1, 1};

 protected:
  void Awake() override;
  void Start() override;
  void OnUpdate(float value) override;
};

}  // namespace crisp
