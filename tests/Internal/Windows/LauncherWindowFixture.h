// A live engine with the graphics device, the event system and the shipped launcher windows (the
// templates and pictures of demo/packaged), on a 640 x 360 screen; fresh persistent and packaged
// directories and an update manager on its own object. Clicks go through the input feed and the
// event system, as a player's would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Internal/Launch/LauncherTypes.h"
#include "Internal/MgrUpgrade.h"
#include "Internal/Windows/WindowManagerPresenter.h"
#include "Library/Core/SysWindow.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/PathKit.h"
#include "Library/View/ViewWindow.h"
#include "common/EngineFixture.h"
#include "common/GpuFixture.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIRenderer.h"

namespace crisp::testing {

class LauncherWindowFixture : public GpuFixture {
 protected:
  void SetUp() override {
    GpuFixture::SetUp();
    if (HasFatalFailure()) return;
    SetScreen(640, 360);
    harness_ = std::make_unique<EngineHarness>();
    RegisterFrameworkTypes();
    RegisterLauncherTypes();
    platform::Application::OverridePackagedDataPath(packaged.str());
    platform::Resources::OverrideRoot(CRISP_PACKAGED_RESOURCES);
    PathKit::persistentDataPath = persistent.str();
    platform::Application::SetPlaying(true);
    platform::GameObject::CreateWith<platform::ui::EventSystem>("EventSystem");
    upgrade = platform::GameObject::CreateWith<MgrUpgrade>("MgrUpgrade");
    windows = SysWindow::Instance();
    InstallLauncherWindows();
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& text : log.Texts()) std::fprintf(stderr, "log: %s\n", text.c_str());
    LauncherWindowHost::Install(nullptr);
    renderer_.reset();
    target_.reset();
    harness_.reset();
    platform::Input::Reset();
    platform::Application::SetPlaying(false);
    PathKit::persistentDataPath.clear();
    platform::Screen::SetSize(1280, 720);
  }

  void SetScreen(int width, int height) {
    platform::Screen::SetSize(width, height);
    target_.reset();
  }
  void StepFrame(double dt = 1.0 / 60.0) { harness_->StepFrame(dt); }
  void StepFrames(int n, double dt = 1.0 / 60.0) { harness_->StepFrames(n, dt); }
  // Steps frames until `done` holds (work on other threads: downloads); false after 10 s.
  bool StepUntil(const std::function<bool()>& done, double dt = 1.0 / 60.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      StepFrame(dt);
    }
    return true;
  }

  template <class W>
  W* Window(const std::string& path) const {
    return dynamic_cast<W*>(windows->GetWindow(path));
  }
  // The centre of a child of `window` on the screen, in pixels.
  static platform::Vector2 CentreOf(ViewWindow* window, const std::string& path) {
    platform::Transform* child = window != nullptr ? window->transform()->Find(path) : nullptr;
    EXPECT_NE(child, nullptr) << path;
    if (child == nullptr || child->asRect() == nullptr) return {-1, -1};
    platform::Vector3 corners[4];
    child->asRect()->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  // A mouse click on the child, through the event system.
  void Click(ViewWindow* window, const std::string& path) {
    Render();  // lays the canvases out for this screen, as every shown frame does
    platform::InputFeed::MouseClick(CentreOf(window, path));
    StepFrames(2);
  }

  platform::Image Render() {
    if (!renderer_) renderer_ = std::make_unique<platform::ui::UIRenderer>();
    if (!target_)
      target_ = std::make_unique<platform::GpuRenderTarget>("launcher window test", platform::Screen::width(),
                                                            platform::Screen::height());
    const platform::Color clear(0, 0, 0, 1);
    renderer_->Render(*target_, &clear);
    return target_->ReadPixels();
  }
  // Renders, saves the picture for people to look at and compares it with its reference.
  void ExpectLooksLike(const std::string& name) {
    const platform::Image image = Render();
    SaveForViewing(image, CRISP_SCREENSHOT_DIR, name);
    const ScreenshotResult match = CompareWithReference(
        image, std::string(CRISP_TEST_SOURCE_DIR) + "/reference/" + name + ".png", CRISP_SCREENSHOT_DIR, 24, 400);
    EXPECT_TRUE(match.matches) << match.message;
  }

  TempDir persistent, packaged;
  LogCapture log;
  SysWindow* windows = nullptr;
  MgrUpgrade* upgrade = nullptr;

 private:
  std::unique_ptr<EngineHarness> harness_;
  std::unique_ptr<platform::ui::UIRenderer> renderer_;
  std::unique_ptr<platform::GpuRenderTarget> target_;
};

}  // namespace crisp::testing
