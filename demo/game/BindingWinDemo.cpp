/*
 * Resolves the window's children by slash-separated path and keeps the pointers, so later code
 * needs no lookups. The paths must match the window template's object names.
 */
#include "BindingWinDemo.h"

#include <string>

namespace demo {

using namespace crisp::platform::ui;

BindingWinDemo::BindingWinDemo(crisp::platform::GameObject* go) : ViewBinding(go) {
  scaler = go->GetComponent<CanvasScaler>();
  imageBackdrop = Find<Image>("Backdrop");
  textTitle = Find<Text>("Title");
  imageField = Find<Image>("Field");
  // Index i is tied to the child named Body plus i, counted from 0.
  for (int i = 0; i < OrbitSimulation::kBodies; ++i) imageBodies[i] = Find<Image>("Field/Body" + std::to_string(i));
  imageStarGlow = Find<Image>("Field/StarGlow");
  imageTrailTemplate = Find<Image>("Field/Trails/TrailDot");
  // The trail container is reached through the template dot; without the dot it stays null.
  if (imageTrailTemplate != nullptr) rtTrails = imageTrailTemplate->transform()->parent()->asRect();
  imagePanel = Find<Image>("Panel");
  textState = Find<Text>("Panel/TextState");
  buttonPause = Find<Button>("Panel/ButtonPause");
  imagePause = Find<Image>("Panel/ButtonPause");
  textPause = Find<Text>("Panel/ButtonPause/TextPause");
  textSpeed = Find<Text>("Panel/TextSpeed");
  sliderSpeed = Find<Slider>("Panel/SliderSpeed");
  // The track image sits on the same object as the slider.
  imageSliderTrack = Find<Image>("Panel/SliderSpeed");
  imageSliderFill = Find<Image>("Panel/SliderSpeed/Fill");
  imageSliderHandle = Find<Image>("Panel/SliderSpeed/Handle");
  textFooter = Find<Text>("Footer");
}

}  // namespace demo
