#pragma once
// The demo window's named children, looked up once when the window is built.
#include <array>

#include "Library/View/ViewBinding.h"
#include "OrbitSimulation.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace demo {

struct BindingWinDemo : crisp::ViewBinding {
  explicit BindingWinDemo(crisp::platform::GameObject* go);

  crisp::platform::ui::CanvasScaler* scaler = nullptr;
  crisp::platform::ui::Image* imageBackdrop = nullptr;
  crisp::platform::ui::Text* textTitle = nullptr;
  crisp::platform::ui::Image* imageField = nullptr;
  // Bodies in the simulation's order; the trail dots are clones of the (inactive) trail template.
  std::array<crisp::platform::ui::Image*, OrbitSimulation::kBodies> imageBodies{};
  crisp::platform::ui::Image* imageStarGlow = nullptr;
  crisp::platform::ui::Image* imageTrailTemplate = nullptr;
  crisp::platform::RectTransform* rtTrails = nullptr;
  crisp::platform::ui::Image* imagePanel = nullptr;
  crisp::platform::ui::Text* textState = nullptr;
  crisp::platform::ui::Button* buttonPause = nullptr;
  crisp::platform::ui::Image* imagePause = nullptr;
  crisp::platform::ui::Text* textPause = nullptr;
  crisp::platform::ui::Text* textSpeed = nullptr;
  crisp::platform::ui::Slider* sliderSpeed = nullptr;
  crisp::platform::ui::Image* imageSliderTrack = nullptr;
  crisp::platform::ui::Image* imageSliderFill = nullptr;
  crisp::platform::ui::Image* imageSliderHandle = nullptr;
  crisp::platform::ui::Text* textFooter = nullptr;
};

}  // namespace demo
