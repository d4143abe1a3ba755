// A behaviour of the demo's start scene: reports that the scene came up, then every `interval`
// frames the frame count and the real time since start-up, so the log shows the loop running.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace crisp::app {

class DemoHeartbeat : public platform::MonoBehaviour {
 public:
  int interval = 10;  // frames between two reports; 0 or less reports nothing

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace crisp::app
