/*
 * Drives a simulation from frame callbacks and mirrors its state into an optional window. Start
 * clamps the speed and opens the window, whose pause and speed callbacks lead back into
 * TogglePause and SetSpeed. Update advances the simulation, counts the frame, presents it, and
 * then checks for the end. Digests are logged along the way, so the states of two runs can be
 * compared.
 */
#include "DemoGame.h"

#include <algorithm>
#include <exception>

#include "Library/Core/Log.h"
#include "Internal/Loading/MgrLoading.h"
#include "Library/Core/SysWindow.h"
#include "WinDemo.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"

namespace demo {

namespace {
constexpr int kLogEveryFrames = 60;
}  // namespace

void DemoGame::Start() {
  // The template's value may lie outside the range, and Update multiplies by it unchecked.
  speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
  crisp::Log::Info("demo game: orbit simulation started,", OrbitSimulation::kBodies, "bodies, digest",
                   simulation_.Digest());
  if (openWindow) OpenWindow();
  // The game's first screen is up (or will not come): the launcher's loading display ends here.
  crisp::MgrLoading::Instance()->StopLoading();
}

void DemoGame::OpenWindow() {
  // Clicks need an event system; the launcher has none of its own.
  if (crisp::platform::ui::EventSystem::current() == nullptr) {
    crisp::platform::GameObject::CreateWith<crisp::platform::ui::EventSystem>("EventSystem");
  }
  // The callbacks hold a weak reference, so a click that arrives after the game is gone does
  // nothing.
  crisp::platform::WeakRef<DemoGame> self(this);
  try {
    crisp::SysWindow::Instance()->OpenWindow(WinDemo::Path, {}, [self](crisp::ViewWindow* opened, const auto&) {
      DemoGame* game = self.get();
      // A window of another type leaves window_ null, which is reported below.
      auto* window = dynamic_cast<WinDemo*>(opened);
      if (game == nullptr || window == nullptr) return;
      game->window_ = window;
      window->onPause = [self]() {
        if (DemoGame* owner = self.get()) owner->TogglePause();
      };
      window->onSpeed = [self](int value) {
        if (DemoGame* owner = self.get()) owner->SetSpeed(value);
      };
    });
  } catch (const std::exception& e) {
    // A missing window manager template is a packaging fault; the simulation still runs.
    crisp::Log::Error("demo game: no window manager:", e.what());
  }
  // Tested right after the call, so the callback must have run by then; a caught exception ends up
  // here too.
  if (window_.get() == nullptr) {
    crisp::Log::Warn("demo game: the window", WinDemo::Path, "did not open; running without it");
  } else {
    crisp::Log::Info("demo game: window", WinDemo::Path, "open");
    Present();
  }
}

void DemoGame::TogglePause() {
  paused_ = !paused_;
  crisp::Log::Info("demo game:", paused_ ? "paused at step" : "resumed at step", simulation_.steps());
  Present();
}

void DemoGame::SetSpeed(int value) {
  const int clamped = std::clamp(value, kMinSpeed, kMaxSpeed);
  // A value that clamps to the current speed is neither logged nor presented.
  if (clamped == speed) return;
  speed = clamped;
  crisp::Log::Info("demo game: speed", speed);
  Present();
}

void DemoGame::Present() {
  WinDemo* window = window_.get();
  if (window == nullptr) return;
  DemoStatus status;
  status.paused = paused_;
  status.speed = speed;
  status.stepsPerFrame = stepsPerFrame * speed;
  // Frames left at the current frame time; the ending is counted in frames.
  const float frameTime = crisp::platform::Time::unscaledDeltaTime() > 0 ? crisp::platform::Time::unscaledDeltaTime() : 1.0f / 60;
  // With 180 frames, 60 of them done, at 1/60 s each, this is 120 / 60 = 2 s; -1 means no end is
  // set.
  status.secondsLeft = quitAfterFrames > 0 ? static_cast<float>(quitAfterFrames - frames_) * frameTime : -1.0f;
  window->Present(simulation_, status);
}

void DemoGame::Update() {
  // The cast makes the product 64-bit; the defaults give 2 * 2 = 4 steps.
  if (!paused_) simulation_.Advance(static_cast<std::int64_t>(stepsPerFrame) * speed);
  // Frames count while paused too, so a paused game still reaches its end.
  ++frames_;
  Present();
  if (frames_ % kLogEveryFrames == 0) {
    crisp::Log::Info("demo game: step", simulation_.steps(), "digest", simulation_.Digest());
  }
  // Equality, not >=, so Quit is requested once.
  if (quitAfterFrames > 0 && frames_ == quitAfterFrames) {
    crisp::Log::Info("demo game: done after", frames_, "frames at step", simulation_.steps(), "digest",
                     simulation_.Digest());
    crisp::platform::Application::Quit(0);
  }
}

}  // namespace demo
