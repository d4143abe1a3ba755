#pragma once
// The demo's game window: the planetary system drawn as images moved from the fixed-point bodies
// each frame (with fading trails), a live text of the state (step, time, positions, digest), a
// pause/resume button and a speed slider. It only shows and forwards: the game (DemoGame) owns
// the simulation and answers the controls through `onPause` and `onSpeed`.
//
// Template (content "Assets/Content/Demo/WinDemo.prefab"): a canvas root laid out for 1280 x 720
// and scaled to the screen; the pictures come in through the fields below.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "BindingWinDemo.h"
#include "DemoArt.h"
#include "Library/View/ViewWindow.h"
#include "OrbitSimulation.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

namespace demo {

// The speeds the game offers (and the slider spans).
inline constexpr int kMinSpeed = 1;
inline constexpr int kMaxSpeed = 8;

// What the window shows besides the bodies.
struct DemoStatus {
  bool paused = false;
  int speed = 1;
  int stepsPerFrame = 1;  // at this speed
  float secondsLeft = 0;  // until the game ends by itself; negative: it runs on
};

class WinDemo : public crisp::ViewWindow {
 public:
  static constexpr const char* Path = "Assets/Content/Demo/WinDemo.prefab";

  // Set in the template.
  crisp::platform::Texture2D* backdropPicture = nullptr;
  crisp::platform::Texture2D* bodyPicture = nullptr;
  crisp::platform::Texture2D* glowPicture = nullptr;
  crisp::platform::Texture2D* panelPicture = nullptr;
  float fieldScale = 110;  // field units per simulation length unit
  int trailLength = 40;       // dots behind each body, one per shown frame

  std::function<void()> onPause;
  std::function<void(int speed)> onSpeed;

  void PostCreate() override;
  // Shows the simulation's current state; trails advance only when the state moved on.
  void Present(const OrbitSimulation& simulation, const DemoStatus& status);

  // Events of the widgets (see the template's FunOnBtnClick / FunOnSliderValueChange).
  void OnButtonClickPause(crisp::platform::GameObject* button);
  void OnSliderValueChangeSpeed(crisp::platform::GameObject* slider, float value);

  const BindingWinDemo* binding() const { return bindings.get(); }
  // Where a body is drawn in the field for a simulation position.
  crisp::platform::Vector2 FieldPosition(const crisp::FixedPointVector2& position) const;

 private:
  void ApplyArt();
  void BuildTrails();
  void MoveTrails(int body, crisp::platform::Vector2 at);

  std::unique_ptr<BindingWinDemo> bindings;
  DemoArt art_;
  struct Trail {
    std::vector<crisp::platform::ui::Image*> dots;  // newest first
    std::vector<crisp::platform::Vector2> history;  // ring of past field positions
    int head = 0;
    int filled = 0;
  };
  std::array<Trail, OrbitSimulation::kBodies> trails_;
  std::int64_t shownStep_ = -1;
};

}  // namespace demo
