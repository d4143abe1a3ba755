// The demo game as the launcher starts it, without the launch: a live engine on a manual clock,
// packaged resources with the asset and window services' templates, the real demo content bundled
// by the content tool into the packaged "AB" directory, and the entry template cloned from it.
// The game's types come from the caller: compiled in (demo::RegisterDemoTypes) or from the module.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Library/Core/AssetWrapper.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/SysWindow.h"
#include "Library/FrameworkTypes.h"
#include "Library/View/ViewWindow.h"
#include "Library/Kit/PathKit.h"
#include "common/AssetContent.h"
#include "common/EngineFixture.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/image/Image.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRenderer.h"

namespace crisp::testing {

class DemoWorld {
 public:
  // Without `windowManager` the packaged data lacks the window manager's template.
  explicit DemoWorld(int screenWidth = 640, int screenHeight = 360, bool windowManager = true) {
    platform::Screen::SetSize(screenWidth, screenHeight);
    harness_ = std::make_unique<EngineHarness>();
    RegisterFrameworkTypes();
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

  static constexpr const char* EntryPath = "Assets/Content/Core/HotfixEntry.prefab";
  static constexpr const char* WindowPath = "Assets/Content/Demo/WinDemo.prefab";

  // The entry template cloned as the launcher clones it; its game starts at the next frame.
  platform::GameObject* StartGame() {
    AssetWrapper* entry = SysAsset::Instance()->LoadAsset(EntryPath);
    return entry != nullptr ? entry->Clone<platform::GameObject>() : nullptr;
  }
  ViewWindow* Window() const { return SysWindow::Instance()->GetWindow(WindowPath); }

  void StepFrames(int n) { harness_->StepFrames(n, 1.0 / 60.0); }

  TempDir dir;

 private:
  std::unique_ptr<EngineHarness> harness_;
};

// The user interface drawn into an offscreen target of the screen's size, as the application
// draws its frames. Needs an open graphics device for its whole life.
class UiCapture {
 public:
  UiCapture() : target_("demo frame", platform::Screen::width(), platform::Screen::height()) {}
  platform::Image Render() {
    const platform::Color clear(0, 0, 0, 1);
    renderer_.Render(target_, &clear);
    return target_.ReadPixels();
  }

 private:
  platform::ui::UIRenderer renderer_;
  platform::GpuRenderTarget target_;
};

// The reference frame of the demo: the game after 90 frames on a 640 x 360 screen.
inline std::string DemoReferenceFrame() { return std::string(CRISP_DEMO_TEST_DIR) + "/reference/demo_game.png"; }

}  // namespace crisp::testing
