// The loading display's state (target progress, animation duration, tip line), announced on the
// notification bus so that the loading window and any other observer follow it without a
// reference to the service:
//   "MsgOnStartLoading"        StartLoading: the display restarts from 0 with an empty tip
//   "MsgOnSetLoadingTip"       SetTip: read `tip`
//   "MsgOnSetLoadingProgress"  SetProgress: animate to `progress` over `duration` seconds
//   "MsgOnStopLoading"         StopLoading: complete the bar and close the display
// All on channel SysNotify::NotifyIdSystem as plain named messages. The state is stored before a
// message goes out, so an observer reads the new values while handling it.
//
// A service without template (a fresh hidden scene object). Main thread only.
#pragma once

#include <string>

#include "Library/Core/MonoSingleton.h"

namespace crisp {

class MgrLoading : public MonoSingleton<MgrLoading> {
 public:
  static constexpr const char* WindowPath = "UI/Window/WinLoading";

  float progress = 0;  // target, 0 to 1
  float duration = 0;  // seconds to reach `progress` from the shown value
  std::string tip;

  // progress 0, empty tip (duration kept), opens the loading window, then "MsgOnStartLoading".
  void StartLoading();
  void SetTip(std::string value);
  void SetProgress(float value, float seconds);
  // Only the message: the state stays as it is.
  void StopLoading();
};

}  // namespace crisp
