/*
 * Enters the UI component classes into the type registry, each under a string name with its base
 * class and, where listed, the fields to be reached by name. The entries form one tree: each chain
 * leads through UIBehaviour to MonoBehaviour, and within this function a base is entered ahead of
 * the classes built on it. A new component belongs after its base in the same way.
 */
#include "platform/ui/UITypes.h"

#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LoopScrollRect.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace crisp::platform::ui {

void RegisterUITypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work and not after it, so a call that came back here during registration would
  // return at once. It is a plain bool without a lock, so first calls must not run on two threads
  // together.
  registered = true;
  RegisterCoreTypes();
  Reflect<UIBehaviour>("UIBehaviour").Base<MonoBehaviour>();
  // Image, RawImage and Text all reach Graphic through MaskableGraphic, so these two fields are
  // entered once here and not repeated on their entries.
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
      .Field<&CanvasScaler::uiScaleMode>("uiScaleMode")
      .Field<&CanvasScaler::scaleFactor>("scaleFactor")
      .Field<&CanvasScaler::referenceResolution>("referenceResolution")
      .Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight");
  Reflect<GraphicRaycaster>("GraphicRaycaster").Base<UIBehaviour>();
  Reflect<EventSystem>("EventSystem").Base<UIBehaviour>();
  Reflect<RectMask2D>("RectMask2D").Base<UIBehaviour>();
  Reflect<BaseMeshEffect>("BaseMeshEffect").Base<UIBehaviour>();
  Reflect<Shadow>("Shadow").Base<BaseMeshEffect>();
  Reflect<Outline>("Outline").Base<Shadow>();
  // The quoted names are the keys and need not match the members: richText_ is entered as
  // supportRichText. Renaming a member leaves its key alone, while changing a key cuts off data
  // that uses the old one.
  Reflect<Text>("Text")
      .Base<MaskableGraphic>()
      .Field<&Text::text_>("text")
      .Field<&Text::fontSize_>("fontSize")
      .Field<&Text::alignment_>("alignment")
      .Field<&Text::richText_>("supportRichText");
  Reflect<TextPro>("TextPro").Base<Text>();
  Reflect<Selectable>("Selectable").Base<UIBehaviour>();
  Reflect<Button>("Button").Base<Selectable>();
  Reflect<Toggle>("Toggle").Base<Selectable>();
  Reflect<ToggleGroup>("ToggleGroup").Base<UIBehaviour>().Field<&ToggleGroup::allowSwitchOff>("allowSwitchOff");
  Reflect<Slider>("Slider").Base<Selectable>();
  Reflect<Dropdown>("Dropdown").Base<Selectable>();
  Reflect<DropdownPro>("DropdownPro").Base<Dropdown>();
  Reflect<InputField>("InputField").Base<Selectable>().Field<&InputField::characterLimit>("characterLimit");
  Reflect<InputFieldPro>("InputFieldPro").Base<InputField>();
  Reflect<ScrollRect>("ScrollRect")
      .Base<UIBehaviour>()
      .Field<&ScrollRect::horizontal>("horizontal")
      .Field<&ScrollRect::vertical>("vertical")
      .Field<&ScrollRect::inertia>("inertia")
      .Field<&ScrollRect::decelerationRate>("decelerationRate");
  Reflect<LoopScrollRect>("LoopScrollRect").Base<ScrollRect>();
}

}  // namespace crisp::platform::ui
