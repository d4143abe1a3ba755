// Quits the application with exit code 0 once `frames` frames have run (the demo's fixed length).
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace crisp::app {

class FrameBudget : public platform::MonoBehaviour {
 public:
  int frames = 30;

 protected:
  void Update() override;

 private:
  int ran_ = 0;
};

}  // namespace crisp::app
