#pragma once
// The demo game: the behaviour on the entry template. It owns the fixed-point planetary system,
// advances it `stepsPerFrame × speed` steps per frame (none while paused), opens its window
// (WinDemo) through the window manager and shows every frame there, ends the launcher's loading
// display once its window is up (MgrLoading.StopLoading), and ends the application with
// code 0 after `quitAfterFrames` frames. Without a screen it runs the same; without its window it
// logs why and still runs to its end.
#include <cstdint>

#include "OrbitSimulation.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"

namespace demo {

class WinDemo;

class DemoGame : public crisp::platform::MonoBehaviour {
 public:
  // Set in the entry template.
  int stepsPerFrame = 2;
  int speed = 2;               // kMinSpeed..kMaxSpeed, changed by the window's slider
  int quitAfterFrames = 180;   // the demo ends by itself (3 s at 60 frames a second); 0 runs on
  bool openWindow = true;

  void TogglePause();
  void SetSpeed(int value);

  bool paused() const { return paused_; }
  int frames() const { return frames_; }
  const OrbitSimulation& simulation() const { return simulation_; }
  WinDemo* window() const { return window_.get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void OpenWindow();
  void Present();

  OrbitSimulation simulation_;
  crisp::platform::WeakRef<WinDemo> window_;
  bool paused_ = false;
  int frames_ = 0;
};

}  // namespace demo
