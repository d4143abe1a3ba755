/*
 * Registers the demo's two component types under string names, with the fields that can be set by
 * name. Each chain names its base class, and the strings must match those used in the templates.
 */
#include "DemoTypes.h"

#include "DemoGame.h"
#include "Library/View/ViewHandlers.h"
#include "WinDemo.h"
#include "platform/reflect/Reflect.h"

namespace demo {

void RegisterDemoTypes() {
  using crisp::platform::Reflect;
  Reflect<DemoGame>("DemoGame")
      .Base<crisp::platform::MonoBehaviour>()
      .Field<&DemoGame::stepsPerFrame>("stepsPerFrame")
      .Field<&DemoGame::speed>("speed")
      .Field<&DemoGame::quitAfterFrames>("quitAfterFrames")
      .Field<&DemoGame::openWindow>("openWindow");
  Reflect<WinDemo>("WinDemo")
      .Base<crisp::ViewWindow>()
      .Field<&WinDemo::backdropPicture>("backdropPicture")
      .Field<&WinDemo::bodyPicture>("bodyPicture")
      .Field<&WinDemo::glowPicture>("glowPicture")
      .Field<&WinDemo::panelPicture>("panelPicture")
      .Field<&WinDemo::fieldScale>("fieldScale")
      .Field<&WinDemo::trailLength>("trailLength");
  // Window events are found by these names, separately from the reflected fields above, so a
  // renamed handler must keep its string.
  crisp::ViewHandlers<WinDemo>()
      .Base<crisp::ViewWindow>()
      .Event<&WinDemo::OnButtonClickPause>("OnButtonClickPause")
      .Event<&WinDemo::OnSliderValueChangeSpeed>("OnSliderValueChangeSpeed");
}

}  // namespace demo
