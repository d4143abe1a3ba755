/*
 * Forwards each request to the installed presenter, or handles it here when there is none. The
 * presenter sits in one shared slot that is looked up on each call, so installing another takes
 * effect from the next request.
 */
#include "Internal/Windows/LauncherWindowHost.h"

#include <utility>

#include "Library/Core/Log.h"
#include "Library/Core/Timer.h"

namespace crisp {

namespace {

// A local static is built on first use, so the slot is ready however early Install is called.
std::shared_ptr<LauncherWindowPresenter>& Slot() {
  static std::shared_ptr<LauncherWindowPresenter> presenter;
  return presenter;
}

}  // namespace

void LauncherWindowHost::Install(std::shared_ptr<LauncherWindowPresenter> presenter) { Slot() = std::move(presenter); }

LauncherWindowPresenter* LauncherWindowHost::presenter() { return Slot().get(); }

void LauncherWindowHost::OpenWindow(const std::string& path) {
  if (auto* live = presenter()) return live->OpenWindow(path);
  Log::Debug("launcher: no window manager, window", path, "not shown");
}

void LauncherWindowHost::OpenSplash(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                                    platform::Value userData) {
  if (auto* live = presenter()) return live->OpenSplash(texture, std::move(cb), std::move(userData));
  SplashHeadless(std::move(cb), std::move(userData));
}

void LauncherWindowHost::OpenMessage(MsgErrorArg arg) {
  if (auto* live = presenter()) return live->OpenMessage(std::move(arg));
  MessageHeadless(std::move(arg));
}

void LauncherWindowHost::SplashHeadless(std::function<void(const platform::Value&)> cb, platform::Value userData) {
  // Runs inside the caller's OpenSplash call when headless, so the caller must be ready for its
  // callback before it asks.
  if (cb) cb(userData);
}

// The answer is true even when `button1` is empty, so a caller sees the confirm path in either
// case.
void LauncherWindowHost::MessageHeadless(MsgErrorArg arg) {
  Log::Warn("launcher: no window manager, message answered with", arg.button1.empty() ? "(no button)" : arg.button1,
            "-", arg.title, ":", arg.content);
  // At the next frame, as a pressed button would be: the caller's state is settled by then.
  auto callback = std::move(arg.callback);
  // The callback is moved out of `arg` and copied into the timer, because `arg` is gone when the
  // next frame comes.
  if (callback) Timer::Delay(0, [callback](const platform::Value&) { callback(true); });
}

}  // namespace crisp
