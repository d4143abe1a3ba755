// The crisp application: creates the engine, runs the start-up sequence (modules' hooks, the start
// scene from the packaged data, the after-scene hooks), then the frame loop until the application
// quits; the exit code is the quit's.
//
//   crisp [--persistent-dir DIR] [--packaged-dir DIR] [--scene NAME] [--frames N]
//         [--frames-out DIR] [--no-windows] [--width W --height H]   (LaunchScreen.h)
//   crisp --render-scene NAME [--frames N] [--out DIR] [--width W] [--height H]   (RenderSceneDemo.h)
//
// --scene defaults to "Start" (<packaged>/Scenes/Start.json); --frames (default 30) ends the run
// after that many frames, 0 runs until something else quits.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "Internal/Launch/LauncherTypes.h"
#include "Library/Core/Log.h"
#include "Library/FrameworkTypes.h"
#include "Library/Core/SysLogger.h"
#include "Library/Kit/PathKit.h"
#include "app/crisp_app/AppTypes.h"
#include "app/crisp_app/DownloadProgressBar.h"
#include "app/crisp_app/FrameBudget.h"
#include "app/crisp_app/QuitAfterEntry.h"
#include "app/crisp_app/LaunchScreen.h"
#include "app/crisp_app/RenderSceneDemo.h"
#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace {

using namespace crisp;
using platform::Application;
using platform::StartupHooks;
using platform::StartupPhase;

std::optional<int> FrameCount() {
  const std::string text = Application::GetOption("frames").value_or("30");
  int frames = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
  if (ec != std::errc() || end != text.data() + text.size() || frames < 0) return std::nullopt;
  return frames;
}

void RegisterStartupHooks() {
  PathKit::RegisterStartupHook();
  SysLogger::RegisterStartupHooks();
}

}  // namespace

int main(int argc, char** argv) {
  Application::Initialize(argc, argv);
  app::InstallQuitAfterEntry();
  const std::optional<int> frames = FrameCount();
  if (!frames) {
    std::fprintf(stderr, "crisp: --frames takes a whole number of frames, 0 or more\n");
    return 2;
  }
  const std::string sceneName = Application::GetOption("scene").value_or("Start");

  platform::Engine engine;
  RegisterFrameworkTypes();
  RegisterLauncherTypes();
  app::RegisterAppTypes();
  if (auto scene = Application::GetOption("render-scene")) return app::RunRenderScene(*scene, *frames);
  RegisterStartupHooks();
  app::LaunchScreen screen;
  if (!screen.Open()) return 2;

  StartupHooks::Run(StartupPhase::AfterAssembliesLoaded);
  StartupHooks::Run(StartupPhase::BeforeSceneLoad);
  platform::Scene* scene = platform::SceneManager::LoadScene(sceneName);
  if (scene == nullptr) {
    std::fprintf(stderr, "crisp: the start scene \"%s\" is not in %s/Scenes\n", sceneName.c_str(),
                 Application::packagedDataPath().c_str());
    return 1;
  }
  StartupHooks::Run(StartupPhase::AfterSceneLoad);
  Log::Info("crisp: start scene", scene->name(), "loaded with", scene->rootCount(), "root objects");
  Log::Info("crisp: persistent data in", PathKit::persistentDataPath);

  if (*frames > 0) {
    auto* budget = platform::GameObject::CreateWith<app::FrameBudget>("FrameBudget");
    budget->frames = *frames;
    budget->gameObject()->SetHideFlags(platform::HideFlags::HideInHierarchy);
    platform::Object::DontDestroyOnLoad(budget->gameObject());
  }
  {
    auto* progress = platform::GameObject::CreateWith<app::DownloadProgressBar>("DownloadProgressBar");
    progress->gameObject()->SetHideFlags(platform::HideFlags::HideInHierarchy);
    platform::Object::DontDestroyOnLoad(progress->gameObject());
  }
  const int exitCode = engine.Run();
  screen.Close();
  Log::Info("crisp: exit code", exitCode);
  return exitCode;
}
