// Animator: plays one looping motion (an animation clip) on its object at `speed` × the scaled
// delta. `playbackTime` reads and moves the motion's time (the move applies at once); with
// `logWarnings` on, moving it when there is no motion logs a warning. Main thread only.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/fx/AnimationClip.h"

namespace crisp::platform {

class Animator : public MonoBehaviour {
 public:
  AnimationClip motion;
  float speed = 1;
  bool logWarnings = true;

  float playbackTime() const { return time_; }
  void SetPlaybackTime(float value);

 protected:
  void Update() override;

 private:
  float time_ = 0;
};

}  // namespace crisp::platform
