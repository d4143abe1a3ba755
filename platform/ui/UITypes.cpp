#include "platform/ui/UITypes.h"

#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"

namespace crisp::platform::ui {

void RegisterUITypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCoreTypes();
  Reflect<UIBehaviour>("UIBehaviour").Base<MonoBehaviour>();
  Reflect<Graphic>("Graphic")
      .Base<UIBehaviour>()
      .Field<&Graphic::color_>("color")
      .Field<&Graphic::raycastTarget_>("raycastTarget");
  Reflect<MaskableGraphic>("MaskableGraphic").Base<Graphic>();
  Reflect<Image>("Image").Base<MaskableGraphic>();
  Reflect<RawImage>("RawImage").Base<MaskableGraphic>();
  Reflect<Canvas>("Canvas")
      .Base<UIBehaviour>()
      .Field<&Canvas::overrideSorting_>("overrideSorting")
      .Field<&Canvas::sortingOrder_>("sortingOrder");
  Reflect<CanvasScaler>("CanvasScaler")
      .Base<UIBehaviour>()
      .Field<&CanvasScaler::scaleFactor>("scaleFactor")
      .Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight");
  Reflect<GraphicRaycaster>("GraphicRaycaster").Base<UIBehaviour>();
  Reflect<EventSystem>("EventSystem").Base<UIBehaviour>();
  Reflect<RectMask2D>("RectMask2D").Base<UIBehaviour>();
  Reflect<BaseMeshEffect>("BaseMeshEffect").Base<UIBehaviour>();
  Reflect<Shadow>("Shadow").Base<BaseMeshEffect>();
  Reflect<Outline>("Outline").Base<Shadow>();
}

}  // namespace crisp::platform::ui
