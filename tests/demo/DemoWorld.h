// The demo game as the launcher starts it, without the launch: a live engine on a manual clock,
// packaged resources with the asset and window services' templates, the real demo content bundled
// by the content tool into the packaged "AB" directory, and the entry template cloned from it.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DemoGame.h"
#include "DemoTypes.h"
#include "Library/Core/AssetWrapper.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/SysWindow.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/PathKit.h"
#include "WinDemo.h"
#include "common/AssetContent.h"
#include "common/EngineFixture.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"

namespace crisp::testing {

class DemoWorld {
 public:
  // Without `windowManager` the packaged data lacks the window manager's template.
  explicit DemoWorld(int screenWidth = 640, int screenHeight = 360, bool windowManager = true) {
    platform::Screen::SetSize(screenWidth, screenHeight);
    harness_ = std::make_unique<EngineHarness>();
    RegisterFrameworkTypes();
    static const bool registered = (demo::RegisterDemoTypes(), true);
    (void)registered;
    const std::string packaged = dir / "packaged";
    WriteSysAssetTemplate(packaged, 60);
    if (windowManager) {
      std::ofstream(packaged + "/Resources/Core/SysWindow.json")
          << R"({"name":"SysWindow","components":[{"type":"SysWindow"}],"children":[{"name":"Camera"}]})";
    }
    std::filesystem::create_directories(dir / "persistent");
    BundleContent(CRISP_CONTENT_TOOL, CRISP_DEMO_CONTENT_DIR, packaged + "/AB");
    platform::Application::OverridePackagedDataPath(packaged);
    platform::Resources::OverrideRoot(packaged + "/Resources");
    PathKit::persistentDataPath = dir / "persistent";
    platform::Application::SetPlaying(true);
  }
  ~DemoWorld() {
    harness_.reset();
    platform::Input::Reset();
    platform::Application::ClearQuitRequest();
    platform::Application::SetPlaying(false);
  }

  // The entry template cloned as the launcher clones it; its DemoGame starts at the next frame.
  demo::DemoGame* StartGame() {
    AssetWrapper* entry = SysAsset::Instance()->LoadAsset("Assets/Content/Core/HotfixEntry.prefab");
    return entry != nullptr ? entry->Clone<demo::DemoGame>() : nullptr;
  }
  demo::WinDemo* Window() const {
    return dynamic_cast<demo::WinDemo*>(SysWindow::Instance()->GetWindow(demo::WinDemo::Path));
  }

  void StepFrames(int n) { harness_->StepFrames(n, 1.0 / 60.0); }

  TempDir dir;

 private:
  std::unique_ptr<EngineHarness> harness_;
};

}  // namespace crisp::testing
