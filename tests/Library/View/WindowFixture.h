// A live engine with the graphics device, a 320 x 240 screen, the event system, and a packaged
// resources folder holding the window manager's template ("Core/SysWindow" with its "Camera"
// child) and the windows a test writes. Records every window notification on channel 0 and the
// hooks of the probe window classes in `trace`.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Library/Core/IObserver.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/Core/NotifySubscription.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/SysNotify.h"
#include "Library/Core/SysWindow.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/PathKit.h"
#include "Library/View/ViewWindow.h"
#include "common/AssetContent.h"
#include "common/EngineFixture.h"
#include "common/GpuFixture.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIRenderer.h"

namespace crisp::testing {

// What the probe windows and the bus observer saw, in order.
inline std::vector<std::string> trace;

// Turns a bus message into one trace line, its name followed by the window's path. A message that
// carries no window, or a null one, is recorded with "?" in place of the path.
class WindowNotifications : public IObserver {
 public:
  void OnNotify(NotifyMessage* message) override {
    auto* typed = dynamic_cast<NotifyMessageT1<ViewWindow*>*>(message);
    std::string who = typed != nullptr && typed->arg1() != nullptr ? typed->arg1()->path : "?";
    trace.push_back(message->name() + " " + who);
  }
};

// Derived fixtures call this SetUp first and check for a fatal failure before they write or open
// windows, since the paths, the engine and the window manager do not exist until it has run.
class WindowFixture : public GpuFixture {
 protected:
  void SetUp() override {
    GpuFixture::SetUp();
    if (HasFatalFailure()) return;
    // The trace is one variable shared by the tests of the program, so lines left by an earlier
    // test have to go.
    trace.clear();
    platform::Screen::SetSize(320, 240);
    harness_ = std::make_unique<EngineHarness>();
    RegisterFrameworkTypes();
    packaged = dir / "packaged";
    std::filesystem::create_directories(packaged + "/Resources/Core");
    std::filesystem::create_directories(dir / "persistent");
    WriteSysAssetTemplate(packaged, 60);
    // The manager's template and the path overrides below have to be in place before
    // SysWindow::Instance() is first called, as the manager is built from these files.
    WriteResource("Core/SysWindow", {{"name", "SysWindow"},
                                     {"components", {{{"type", "SysWindow"}}}},
                                     {"children", {{{"name", "Camera"}}}}});
    platform::Application::OverridePackagedDataPath(packaged);
    platform::Resources::OverrideRoot(packaged + "/Resources");
    PathKit::persistentDataPath = dir / "persistent";
    platform::Application::SetPlaying(true);
    eventSystem = platform::GameObject::CreateWith<platform::ui::EventSystem>("EventSystem");
    windows = SysWindow::Instance();
    observer = std::make_unique<WindowNotifications>();
    // Subscribing comes last, so nothing raised while the manager is set up enters the trace.
    subscription = NotifySubscription(SysNotify::NotifyIdSystem, observer.get());
  }
  void TearDown() override {
    // The subscription ends while the observer it points to is still alive. The renderer and its
    // target go before the engine harness they were used with. Resetting an empty pointer does
    // nothing, so this also holds for a test that never rendered.
    subscription.Reset();
    renderer_.reset();
    target_.reset();
    harness_.reset();
    platform::Input::Reset();
    platform::Application::SetPlaying(false);
  }

  // Maps a resource path to its file: "UI/Window/WinA" becomes Resources/UI/Window/WinA.json under
  // the packaged folder. The stream is a temporary that closes at the end of its statement, so the
  // file is complete when the caller opens the window.
  void WriteResource(const std::string& path, const nlohmann::json& document) {
    const std::string file = packaged + "/Resources/" + path + ".json";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << document.dump(1);
  }
  // A full-screen window template: a canvas root carrying `windowType` with `fields`, and
  // `children` below it.
  void WriteWindow(const std::string& path, const std::string& windowType, nlohmann::json fields = nlohmann::json::object(),
                   nlohmann::json children = nlohmann::json::array()) {
    // Takes the part after the last slash, so "UI/Window/WinA" gives "WinA". Without a slash, npos
    // + 1 wraps to 0 and the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    // This `layer` belongs to the root object. The window's own layer, which decides what draws
    // above what, is passed among `fields`.
    WriteResource(path, {{"name", name},
                         {"layer", 5},
                         {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
                         {"components", {{{"type", "Canvas"}}, {{"type", windowType}, {"fields", fields}}}},
                         {"children", children}});
  }
  // A child rectangle anchored at the lower-left corner of its parent.
  static nlohmann::json Rect(const std::string& name, float x, float y, float w, float h, nlohmann::json components,
                             nlohmann::json children = nlohmann::json::array()) {
    // With both anchors and the pivot at (0, 0), anchoredPosition is the lower-left corner and
    // sizeDelta is the actual size. A nested rectangle counts from its parent, so screen positions
    // are the sum along the chain.
    return {{"name", name},
            {"rectTransform",
             {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"anchoredPosition", {x, y}},
              {"sizeDelta", {w, h}}}},
            {"components", components},
            {"children", children}};
  }
  static nlohmann::json Colour(float r, float g, float b) { return {{"r", r}, {"g", g}, {"b", b}, {"a", 1}}; }

  void StepFrame(double dt = 1.0 / 60.0) { harness_->StepFrame(dt); }
  void StepFrames(int n, double dt = 1.0 / 60.0) { harness_->StepFrames(n, dt); }
  EngineHarness& harness() { return *harness_; }
  // Takes screen coordinates from the lower-left corner, the same as Rect uses for direct children
  // of a full-screen window. The frames are stepped here, so callers can check the effects at
  // once.
  void Click(platform::Vector2 at) {
    platform::InputFeed::MouseClick(at);
    StepFrames(2);
  }

  platform::Image Render() {
    // The renderer and target are made on the first call and kept for later ones, so tests that
    // draw nothing do without them. The target has the same size as the screen set in SetUp.
    if (!renderer_) renderer_ = std::make_unique<platform::ui::UIRenderer>();
    if (!target_) target_ = std::make_unique<platform::GpuRenderTarget>("window test", 320, 240);
    const platform::Color clear(0.1f, 0.1f, 0.12f, 1);
    renderer_->Render(*target_, &clear);
    return target_->ReadPixels();
  }

  TempDir dir;
  std::string packaged;
  SysWindow* windows = nullptr;
  platform::ui::EventSystem* eventSystem = nullptr;
  // Declared before the subscription, which holds a raw pointer to it; members are destroyed in
  // reverse order, so the subscription goes first.
  std::unique_ptr<WindowNotifications> observer;
  NotifySubscription subscription;

 private:
  std::unique_ptr<EngineHarness> harness_;
  std::unique_ptr<platform::ui::UIRenderer> renderer_;
  std::unique_ptr<platform::GpuRenderTarget> target_;
};

}  // namespace crisp::testing
