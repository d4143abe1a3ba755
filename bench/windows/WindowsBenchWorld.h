// The world the window benchmarks share: one engine on a manual clock with the graphics device
// open, the framework's types, and a packaged resources folder (in a temporary directory) with the
// window manager's template and a small window template.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Library/Core/SysWindow.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/PathKit.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Screen.h"

namespace crisp::bench {

struct WindowsBenchWorld {
  WindowsBenchWorld() {
    auto clockOwned = std::make_unique<platform::ManualClock>();
    clock = clockOwned.get();
    engine = std::make_unique<platform::Engine>(std::move(clockOwned));
    platform::Screen::SetSize(1280, 720);
    platform::GraphicsDevice::Open();
    RegisterFrameworkTypes();
    char pattern[] = "/tmp/crisp-windows-bench-XXXXXX";
    root = mkdtemp(pattern);
    Write("Core/SysWindow", R"({"name":"SysWindow","components":[{"type":"SysWindow"}],"children":[{"name":"Camera"}]})");
    Write("UI/Window/WinCycle",
          R"({"name":"WinCycle","rectTransform":{"anchorMin":[0,0],"anchorMax":[1,1]},)"
          R"("components":[{"type":"Canvas"},{"type":"ViewWindow"}],)"
          R"("children":[{"name":"Panel","rectTransform":{"sizeDelta":[300,200]},"components":[{"type":"Image"}],)"
          R"("children":[{"name":"Ok","rectTransform":{"sizeDelta":[80,30]},"components":[{"type":"Image"},{"type":"Button"},)"
          R"({"type":"ViewButton","fields":{"FunOnBtnClick":"OnButtonClickSure"}}]}]}]})");
    std::filesystem::create_directories(root + "/persistent");
    platform::Application::OverridePackagedDataPath(root);
    platform::Resources::OverrideRoot(root + "/Resources");
    PathKit::persistentDataPath = root + "/persistent";
    platform::Application::SetPlaying(true);
  }
  ~WindowsBenchWorld() { std::filesystem::remove_all(root); }
  void Write(const std::string& path, const std::string& json) const {
    const std::string file = root + "/Resources/" + path + ".json";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << json;
  }
  void Step(double dt = 1.0 / 60.0) {
    clock->Advance(dt);
    engine->Step(dt);
  }
  platform::ManualClock* clock = nullptr;
  std::unique_ptr<platform::Engine> engine;
  std::string root;
};

// One engine may exist at a time: every benchmark builds its scene in this world.
inline WindowsBenchWorld& World() {
  static WindowsBenchWorld world;
  return world;
}

}  // namespace crisp::bench
