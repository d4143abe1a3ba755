/*
 * Sets up the launcher's graphics and hangs RenderFrame into the engine as its render hook. From
 * then on each frame is drawn into the offscreen target, presented if there is a desktop window,
 * and offered to the capture code if a frames folder was given. Capture follows the bootstrap's
 * state and the open windows to pick three pictures, and a flag for each records that it is done.
 * Open can return true without installing the hook, in which case nothing is drawn. Close writes
 * what is still owed and takes everything down.
 */
#include "app/crisp_app/LaunchScreen.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "Internal/Launch/Bootstrap.h"
#include "Internal/Windows/WinLoading.h"
#include "Internal/Windows/WinSplash.h"
#include "Internal/Windows/WindowManagerPresenter.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysWindow.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/graphics/DesktopWindow.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/image/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRenderer.h"

namespace crisp::app {

using platform::Application;

namespace {

// Frames of the game drawn before its picture is taken: its first screen has settled by then.
constexpr int GameFramesBeforeCapture = 60;

// Compares whole arguments, so the flag is passed with its dashes, unlike the names given to
// GetOption.
bool HasFlag(std::string_view flag) {
  for (const std::string& arg : Application::CommandLineArgs())
    if (arg == flag) return true;
  return false;
}

// A screen side from the command line: absent gives `fallback`, anything but 1..8192 gives -1.
int Side(const char* name, int fallback) {
  const std::optional<std::string> text = Application::GetOption(name);
  if (!text) return fallback;
  int value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The number must use up the whole text: "640px" gives -1, and so do "0" and "8193".
  return ec == std::errc() && end == text->data() + text->size() && value > 0 && value <= 8192 ? value : -1;
}

// Gives null when there is no window manager, when the window at the path is missing or of another
// type, and when it is not open.
template <class W>
W* OpenWindowOf(const char* path) {
  SysWindow* windows = SysWindow::Existing();
  auto* window = windows != nullptr ? dynamic_cast<W*>(windows->GetWindow(path)) : nullptr;
  return window != nullptr && window->IsOpen() ? window : nullptr;
}

}  // namespace

// Defined here and not in the header, where the types held by the unique pointers are only
// declared; destroying them needs the full definitions.
LaunchScreen::LaunchScreen() = default;
LaunchScreen::~LaunchScreen() { Close(); }

bool LaunchScreen::Open() {
  const int width = Side("width", platform::Screen::width()), height = Side("height", platform::Screen::height());
  if (width < 0 || height < 0) {
    std::fprintf(stderr, "crisp: --width and --height take whole pixel counts from 1 to 8192\n");
    return false;
  }
  framesOut_ = Application::GetOption("frames-out").value_or("");
  // The folder is made before the headless exits below, so a bad path fails the launch even with
  // --no-windows. A folder that already exists is no error.
  if (!framesOut_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(framesOut_, ec);
    if (ec) {
      std::fprintf(stderr, "crisp: cannot make the frames folder %s: %s\n", framesOut_.c_str(), ec.message().c_str());
      return false;
    }
  }
  if (HasFlag("--no-windows")) return true;
  // A package without the window manager's template (a server's, a test's) launches headless.
  if (platform::Resources::Load("Core/SysWindow") == nullptr) {
    Log::Info("crisp: the packaged data has no window manager template, the launcher runs headless");
    return true;
  }
  std::string error;
  if (platform::GraphicsDevice::Open(&error) == nullptr) {
    Log::Warn("crisp: no graphics device, the launcher runs headless:", error);
    return true;
  }
  platform::Screen::SetSize(width, height);
  InstallLauncherWindows();
  window_ = platform::DesktopWindow::Open("Crisp", width, height);
  // With a frames folder the launch goes on without a desktop window, because the captures read
  // the offscreen target.
  if (!window_ && framesOut_.empty()) return true;  // nobody looks: nothing to draw
  renderer_ = std::make_unique<platform::ui::UIRenderer>();
  target_ = std::make_unique<platform::GpuRenderTarget>("screen", width, height);
  // The hook holds a bare pointer to this object, so it must be removed before the object goes;
  // Close does that.
  platform::Engine::Current()->SetRenderHook([this] { RenderFrame(); });
  return true;
}

void LaunchScreen::RenderFrame() {
  const platform::Color clear(0, 0, 0, 1);
  renderer_->Render(*target_, &clear);
  if (window_) {
    window_->Present(*target_);
    // Closing the window only requests the quit; this frame can still be captured below.
    if (!window_->PumpEvents(target_->width(), target_->height())) Application::Quit(0);
  }
  if (!framesOut_.empty()) Capture();
}

void LaunchScreen::Capture() {
  // Searched for on each frame until it is found. Until then the state counts as Created, which
  // matches none of the loading or game conditions.
  if (!bootstrap_) bootstrap_ = platform::Object::FindObjectOfType<Bootstrap>();
  const Bootstrap* bootstrap = bootstrap_.get();
  const BootstrapState state = bootstrap != nullptr ? bootstrap->state() : BootstrapState::Created;
  if (!wroteSplash_) {
    WinSplash* splash = OpenWindowOf<WinSplash>(WinSplash::Path);
    platform::ui::RawImage* logo = splash != nullptr && splash->bindings ? splash->bindings->textureLogo : nullptr;
    // The logo's opacity tells when the splash has faded in. A failed write leaves the flag false,
    // so the next frame tries again.
    if (logo != nullptr && logo->color().a >= 0.99f) wroteSplash_ = Write("splash");
  }
  if (!wroteLoading_) CaptureLoading(state);
  // Counts only frames in the Started state and stops once the picture is written. Close uses the
  // same count to tell whether the game was drawn at all.
  if (!wroteGame_ && state == BootstrapState::Started && ++gameFrames_ >= GameFramesBeforeCapture)
    wroteGame_ = Write("game");
}

// The loading frame: the first one of the download whose bar shows a third or more; else the
// download's last frame; else (nothing to download) the last frame of the loading window before
// the game starts.
void LaunchScreen::CaptureLoading(BootstrapState state) {
  WinLoading* loading = OpenWindowOf<WinLoading>(WinLoading::Path);
  platform::ui::Slider* bar = loading != nullptr && loading->bindings ? loading->bindings->sliderProgress : nullptr;
  const bool downloading = state == BootstrapState::Downloading;
  // A full bar is left out, so a download that jumps from below 0.3 straight to 1 falls back to
  // its last kept frame.
  if (bar != nullptr && downloading && bar->value() >= 0.3f && bar->value() < 1) {
    wroteLoading_ = Write("loading");
    return;
  }
  const bool beforeGame = state == BootstrapState::Checking || downloading ||
                          state == BootstrapState::ManifestLoading || state == BootstrapState::GameLogicLoading;
  // Once a download frame is held, only another download frame may replace it. If Downloading is
  // followed by ManifestLoading, the later frame is passed over here and the held one is written
  // just below.
  if (bar != nullptr && beforeGame && (downloading || !loadingFromDownload_)) {
    // Which frame is the last shows only afterwards, so each candidate is copied into memory and
    // replaces the one before.
    lastLoading_ = std::make_unique<platform::Image>(target_->ReadPixels());
    loadingFromDownload_ = downloading;
  }
  if (lastLoading_ && (state == BootstrapState::Started || (loadingFromDownload_ && !downloading))) WriteLastLoading();
}

void LaunchScreen::WriteLastLoading() {
  const std::string path = framesOut_ + "/loading.png";
  std::string error;
  if (!platform::WritePng(*lastLoading_, path, &error)) {
    Log::Error("crisp: frame loading not written:", error);
  } else {
    Log::Info("crisp: frame loading ->", path);
    std::printf("crisp: frame loading -> %s\n", path.c_str());
  }
  // Marked done even if the file could not be written: the kept image is released here, so there
  // is nothing left to try again with.
  wroteLoading_ = true;
  lastLoading_.reset();
}

// Saves whatever the target holds now, so it must be called after a frame was rendered and before
// the target is released.
bool LaunchScreen::Write(const char* name) {
  const std::string path = framesOut_ + "/" + name + ".png";
  std::string error;
  if (!platform::WritePng(target_->ReadPixels(), path, &error)) {
    Log::Error("crisp: frame", name, "not written:", error);
    return false;
  }
  Log::Info("crisp: frame", name, "->", path);
  std::printf("crisp: frame %s -> %s\n", name, path.c_str());
  return true;
}

void LaunchScreen::Close() {
  // The target also marks a first call: it is released below, so a second one, such as the
  // destructor's after an explicit Close, writes nothing.
  if (target_ && !framesOut_.empty()) {
    if (!wroteLoading_ && lastLoading_) WriteLastLoading();
    if (!wroteGame_ && gameFrames_ > 0) Write("game");
  }
  // The hook goes first because RenderFrame uses the renderer and the target without checking
  // them. The engine may already be gone, hence the test.
  if (platform::Engine* engine = platform::Engine::Current()) engine->SetRenderHook({});
  renderer_.reset();
  target_.reset();
  window_.reset();
  lastLoading_.reset();
}

}  // namespace crisp::app
