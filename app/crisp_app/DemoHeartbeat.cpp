/*
 * Writes one log line at the start and then tests the engine's frame count on each update.
 */
#include "app/crisp_app/DemoHeartbeat.h"

#include "Library/Core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace crisp::app {

void DemoHeartbeat::Start() {
  Log::Info("DemoHeartbeat: started in scene", gameObject()->scene()->name(), "on", gameObject()->name());
}

void DemoHeartbeat::Update() {
  const int frame = platform::Time::frameCount();
  // Testing the interval first keeps the remainder from dividing by zero. With 10, frames 10 and
  // 20 report and frame 0 does not.
  if (interval > 0 && frame > 0 && frame % interval == 0) {
    Log::Info("DemoHeartbeat: frame", frame, "real time", platform::Time::realtimeSinceStartup());
  }
}

}  // namespace crisp::app
