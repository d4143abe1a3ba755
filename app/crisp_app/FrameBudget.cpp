/*
 * Counts its own updates and asks the application to quit when the count reaches the budget.
 */
#include "app/crisp_app/FrameBudget.h"

#include "Library/Core/Log.h"
#include "platform/app/Application.h"

namespace crisp::app {

void FrameBudget::Update() {
  // Testing for equality makes the request go out once, even if updates continue.
  if (++ran_ == frames) {
    Log::Info("crisp: ran", ran_, "frames, quitting");
    platform::Application::Quit(0);
  }
}

}  // namespace crisp::app
