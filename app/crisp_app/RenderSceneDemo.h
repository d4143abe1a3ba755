// `crisp --render-scene NAME [--frames N] [--out DIR] [--width W] [--height H]`: draws the packaged
// scene Scenes/NAME.json through the render pipeline of Resources/Render/CrispPipeline on the
// headless graphics device and writes each frame as DIR/NAME_0000.png (default DIR "frames",
// 1280 x 720, 30 frames). Returns the process exit code.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"

namespace crisp::app {

int RunRenderScene(const std::string& sceneName, int frames);

// Turns its object around the world's vertical axis through the origin, keeping it looking at
// the origin: the demo camera circles the scene.
class RenderDemoOrbit : public platform::MonoBehaviour {
 public:
  float degreesPerSecond = 10;

 protected:
  void Update() override;
};

}  // namespace crisp::app
