#pragma once
// The demo game: a deterministic fixed-point orbit that advances one step per frame.
#include <cstdint>

#include "FixedPointPhysics/FixedPointVector2.h"
#include "platform/core/MonoBehaviour.h"

namespace demo {

class DemoGame : public crisp::platform::MonoBehaviour {
 public:
  int stepsPerFrame = 4;
  int quitAfterFrames = 180;  // the demo ends by itself; 0 runs on

  void Start() override;
  void Update() override;

  // The orbiting body after `steps` steps from the fixed start; the same on every device.
  static crisp::FixedPointVector2 Simulate(std::int64_t steps);

 private:
  std::int64_t steps_ = 0;
  int frames_ = 0;
};

}  // namespace demo
