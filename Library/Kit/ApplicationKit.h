// Application control for the game logic. Main thread.
#pragma once

namespace crisp {

class ApplicationKit {
 public:
  // Quits the application with exit code `code` once the current frame is over.
  static void Quit(int code);
};

}  // namespace crisp
