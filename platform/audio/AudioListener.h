// The ears of the scene: spatial sources are heard from this object's world position and
// orientation. The first enabled listener on an active object is the one in use; without one the
// listener sits at the world origin facing +z. Main thread only.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

class AudioListener : public MonoBehaviour {
 public:
  AudioListener() = default;

  // The listener in use, or null.
  static AudioListener* Current();
  // Where spatial sources are heard from (the world origin without a listener).
  static Vector3 HearingPosition();
  static Quaternion HearingRotation();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
};

}  // namespace crisp::platform
