/*
 * Forwards the game logic's quit request to the platform's application class.
 */
#include "Library/Kit/ApplicationKit.h"

#include "platform/app/Application.h"

namespace crisp {

void ApplicationKit::Quit(int code) { platform::Application::Quit(code); }

}  // namespace crisp
