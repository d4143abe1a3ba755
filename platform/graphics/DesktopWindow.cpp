/*
 * Opens an SDL window, copies finished frames into its surface on the CPU, and turns SDL events
 * into InputFeed calls. Open is the way to get an instance, and its SDL start is balanced by the
 * destructor. Frames enter through Present, while PumpEvents drains the event queue and reports
 * whether the window is still open. Mouse and touch positions are converted to the caller's screen
 * size, so the window can be resized without changing what the input code sees.
 */
#include "platform/graphics/DesktopWindow.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdlib>

#include "platform/graphics/GpuRenderTarget.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {

// A key without a row here becomes None, which PumpEvents drops, so a new key needs a row before
// InputFeed hears of it. Letters and digits have none; typed characters arrive through
// SDL_TEXTINPUT instead.
KeyCode MapKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // the back button reports as Escape
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    default: return KeyCode::None;
  }
}

bool DisplayAvailable() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, int width, int height, std::string* error) {
  auto fail = [&](std::string message) -> std::unique_ptr<DesktopWindow> {
    // Logged before the next line moves the text out of `message`.
    Debug::LogWarning(message);
    if (error) *error = std::move(message);
    return nullptr;
  };
  if (!DisplayAvailable()) return fail("desktop window: no display (DISPLAY and WAYLAND_DISPLAY are unset)");
  // SDL counts subsystem starts, so each successful start needs exactly one matching quit: below
  // if no window comes, otherwise in the destructor.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    return fail(fmt::format("desktop window: SDL does not start: {}", SDL_GetError()));
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    // SDL_GetError points into SDL's own buffer, so the text is copied before the quit can change
    // it.
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return fail("desktop window: SDL gives no window: " + reason);
  }
  SDL_StartTextInput();
  // The constructor is private, so make_unique cannot call it. From here on the destructor owes
  // the subsystem quit.
  std::unique_ptr<DesktopWindow> result(new DesktopWindow());
  result->window_ = window;
  return result;
}

DesktopWindow::~DesktopWindow() {
  // The window must go before the video subsystem that made it.
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Measured in the same units as SDL's mouse positions, which lets PumpEvents scale by it.
int DesktopWindow::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int DesktopWindow::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void DesktopWindow::Present(const GpuRenderTarget& target) { Present(target.ReadPixels()); }

void DesktopWindow::Present(const Image& frame) {
  if (frame.Empty()) return;
  // Fetched anew for each frame, because SDL invalidates the window surface when the window is
  // resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // Wraps the frame's pixels without copying them, so `frame` must outlive `source`. The cast is
  // there because SDL takes a non-const pointer; the blit only reads. Rows are tightly packed: 640
  // pixels take 2560 bytes.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.rgba.data()), frame.width,
                                                           frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!source) return;
  // Null rectangles mean the whole frame onto the whole window, so the picture stretches when
  // their proportions differ.
  SDL_BlitScaled(source, nullptr, surface, nullptr);
  // Frees the wrapper, not the frame's pixels. The window surface belongs to SDL and must not be
  // freed here.
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window_);
}

bool DesktopWindow::PumpEvents(int screenWidth, int screenHeight) {
  // The floor of 1 avoids dividing by zero when the window reports no size.
  const float sx = static_cast<float>(screenWidth) / static_cast<float>(std::max(1, width()));
  const float sy = static_cast<float>(screenHeight) / static_cast<float>(std::max(1, height()));
  // Scales and flips y, as SDL counts down from the top. With an 800x600 window and a 1600x1200
  // screen, (100, 50) becomes (200, 1100).
  auto toScreen = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * sx, static_cast<float>(screenHeight) - static_cast<float>(y) * sy};
  };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // Only notes the close; the rest of the queue is still handled before returning.
      case SDL_QUIT: open = false; break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) InputFeed::MouseMove(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
        // Left is 0, right is 1, and any other button, side buttons included, counts as 2.
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        // The position goes first so the click lands where it happened, even without a motion
        // event before it.
        InputFeed::MouseMove(toScreen(e.button.x, e.button.y));
        InputFeed::MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        InputFeed::MouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Holding a key makes SDL send repeated downs; only the first one passes.
        if (KeyCode key = MapKey(e.key.keysym.sym); key != KeyCode::None && !e.key.repeat) {
          if (e.type == SDL_KEYDOWN)
            InputFeed::KeyDown(key);
          else
            InputFeed::KeyUp(key);
        }
        break;
      case SDL_TEXTINPUT: InputFeed::Text(e.text.text); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL finger ids are 64 bits wide; the mask keeps the low 31, so the int is never
        // negative.
        const int id = static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF);
        // Finger positions are fractions of the window, so they need no window size: (0.25, 0.25)
        // on 800x600 gives (200, 450).
        const Vector2 p{e.tfinger.x * static_cast<float>(screenWidth), (1 - e.tfinger.y) * static_cast<float>(screenHeight)};
        if (e.type == SDL_FINGERDOWN) InputFeed::TouchBegin(id, p);
        else if (e.type == SDL_FINGERMOTION) InputFeed::TouchMove(id, p);
        else InputFeed::TouchEnd(id, p);
        break;
      }
      // SDL sends button events only for opened controllers, and reports those already plugged in
      // at startup as added too.
      case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        Vector2 d;
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT: d = {-1, 0}; break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: d = {1, 0}; break;
          case SDL_CONTROLLER_BUTTON_DPAD_UP: d = {0, 1}; break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: d = {0, -1}; break;
          // This `continue` moves on to the next event, skipping the direction call below, which
          // is for the d-pad alone.
          case SDL_CONTROLLER_BUTTON_A: down ? InputFeed::KeyDown(KeyCode::Return) : InputFeed::KeyUp(KeyCode::Return); continue;
          case SDL_CONTROLLER_BUTTON_B: down ? InputFeed::KeyDown(KeyCode::Escape) : InputFeed::KeyUp(KeyCode::Escape); continue;
          default: continue;
        }
        // A press sends that button's unit direction; a release sends zero.
        InputFeed::GamepadDirection(down ? d : Vector2{});
        break;
      }
      default: break;
    }
  }
  return open;
}

}  // namespace crisp::platform
