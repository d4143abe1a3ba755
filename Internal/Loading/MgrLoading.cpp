/*
 * Keeps the loading state in plain fields and broadcasts a bare message after a change; the
 * message carries no values, so observers read them from the service.
 */
#include "Internal/Loading/MgrLoading.h"

#include <utility>

#include "Internal/Windows/LauncherWindowHost.h"
#include "Library/Core/SysNotify.h"

namespace crisp {

namespace {

void Announce(std::string_view name) { SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, name); }

}  // namespace

void MgrLoading::StartLoading() {
  // Reset before the window opens, so it cannot start from the previous run's values.
  progress = 0;
  tip.clear();
  LauncherWindowHost::OpenWindow(WindowPath);
  Announce("MsgOnStartLoading");
}

void MgrLoading::SetTip(std::string value) {
  tip = std::move(value);
  Announce("MsgOnSetLoadingTip");
}

void MgrLoading::SetProgress(float value, float seconds) {
  progress = value;
  duration = seconds;
  Announce("MsgOnSetLoadingProgress");
}

void MgrLoading::StopLoading() { Announce("MsgOnStopLoading"); }

}  // namespace crisp
