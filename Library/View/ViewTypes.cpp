// Registration of the window system: the view kinds and their template fields in the type
// registry, and the handlers dispatch by name may reach.
#include "Library/Core/ServiceDeclarations.h"
#include "Library/Core/SysWindow.h"
#include "Library/View/Input/Footer.h"
#include "Library/View/Input/SpriteRectToUV12.h"
#include "Library/View/Input/UIButtonEffectScale.h"
#include "Library/View/ViewBase.h"
#include "Library/View/ViewButton.h"
#include "Library/View/ViewDisplays.h"
#include "Library/View/ViewDropdown.h"
#include "Library/View/ViewGameObject.h"
#include "Library/View/ViewHandlers.h"
#include "Library/View/ViewInputComponents.h"
#include "Library/View/ViewInputField.h"
#include "Library/View/ViewList.h"
#include "Library/View/ViewListItemButton.h"
#include "Library/View/ViewLoopList.h"
#include "Library/View/ViewSlider.h"
#include "Library/View/ViewToggle.h"
#include "Library/View/ViewWidget.h"
#include "Library/View/ViewWindow.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/UITypes.h"

namespace crisp {

namespace {

using platform::Reflect;

// Registers components that are not views: their bases are platform types, not ViewBase. Each
// Field pairs a member pointer with the name the registry knows it by, so renaming a C++ member
// does not change the registered string; the two have to be kept in step by hand where the names
// should agree.
void RegisterInputComponents() {
  namespace ui = platform::ui;
  // With no Field calls, just the name and the base are registered; a member added to Drag needs
  // its own Field line before it can be found by name.
  Reflect<Drag>("Drag").Base<ui::UIBehaviour>();
  Reflect<PointClick>("PointClick").Base<ui::Selectable>();
  Reflect<Joystick>("Joystick")
      .Base<platform::MonoBehaviour>()
      .Field<&Joystick::handle>("handle")
      .Field<&Joystick::background>("background")
      .Field<&Joystick::radius>("radius");
  // The last field is registered with its leading underscore, so a lookup has to use "_value", not
  // "value".
  Reflect<Footer>("Footer")
      .Base<ui::Selectable>()
      .Field<&Footer::title>("title")
      .Field<&Footer::options>("options")
      .Field<&Footer::TextTitle>("TextTitle")
      .Field<&Footer::TextContent>("TextContent")
      .Field<&Footer::ButtonLast>("ButtonLast")
      .Field<&Footer::ButtonNext>("ButtonNext")
      .Field<&Footer::_value>("_value");
  Reflect<FooterControl>("FooterControl")
      .Base<ui::UIBehaviour>()
      .Field<&FooterControl::page>("page")
      .Field<&FooterControl::mode>("mode");
  Reflect<UIButtonEffectScale>("UIButtonEffectScale")
      .Base<platform::MonoBehaviour>()
      .Field<&UIButtonEffectScale::scale>("scale")
      .Field<&UIButtonEffectScale::duration>("duration");
  Reflect<SpriteRectToUV12>("SpriteRectToUV12").Base<ui::BaseMeshEffect>();
}

// The FunOn fields hold event names, not callbacks: a view such as ViewSlider passes the string to
// OnEvent when its widget changes. Registering them lets the name be set from outside the code, so
// a slider whose FunOnSliderValueChange is "OnVolume" raises "OnVolume".
void RegisterWidgetViews() {
  Reflect<ViewButton>("ViewButton")
      .Base<ViewBase>()
      .Field<&ViewButton::FunOnPlayButtonSound>("FunOnPlayButtonSound")
      .Field<&ViewButton::FunOnBtnClick>("FunOnBtnClick");
  // The sound event has a default name, while FunOnToggleValueChange starts empty and has to be
  // given one for the state change to reach a named handler.
  Reflect<ViewToggle>("ViewToggle")
      .Base<ViewBase>()
      .Field<&ViewToggle::FunOnPlayToggleSound>("FunOnPlayToggleSound")
      .Field<&ViewToggle::FunOnToggleValueChange>("FunOnToggleValueChange");
  Reflect<ViewToggleGroup>("ViewToggleGroup").Base<ViewBase>().Field<&ViewToggleGroup::FunOnBtnClick>("FunOnBtnClick");
  // In C++ the slider's view derives from ViewTemplate<Slider>, but the registered base is
  // ViewBase. The template layer in between is not registered; the shared field ValueDefine
  // belongs to ViewBase.
  Reflect<ViewSlider>("ViewSlider").Base<ViewBase>().Field<&ViewSlider::FunOnSliderValueChange>("FunOnSliderValueChange");
  Reflect<ViewDropdown>("ViewDropdown")
      .Base<ViewBase>()
      .Field<&ViewDropdown::FunOnPlayDropdownSound>("FunOnPlayDropdownSound")
      .Field<&ViewDropdown::FunOnDropdownValueChange>("FunOnDropdownValueChange");
  // The registered base is ViewBase, not ViewDropdown, so both event fields are listed again here.
  // ViewInputFieldPro repeats those of ViewInputField in the same way, and a field added to one of
  // a pair is not picked up by the other.
  Reflect<ViewDropdownPro>("ViewDropdownPro")
      .Base<ViewBase>()
      .Field<&ViewDropdownPro::FunOnPlayDropdownSound>("FunOnPlayDropdownSound")
      .Field<&ViewDropdownPro::FunOnDropdownValueChange>("FunOnDropdownValueChange");
  Reflect<ViewInputField>("ViewInputField")
      .Base<ViewBase>()
      .Field<&ViewInputField::FunOnTextChange>("FunOnTextChange")
      .Field<&ViewInputField::FunOnSubmit>("FunOnSubmit");
  Reflect<ViewInputFieldPro>("ViewInputFieldPro")
      .Base<ViewBase>()
      .Field<&ViewInputFieldPro::FunOnTextChange>("FunOnTextChange")
      .Field<&ViewInputFieldPro::FunOnSubmit>("FunOnSubmit");
  Reflect<ViewDrag>("ViewDrag")
      .Base<ViewBase>()
      .Field<&ViewDrag::FunOnDragBegin>("FunOnDragBegin")
      .Field<&ViewDrag::FunOnDrag>("FunOnDrag")
      .Field<&ViewDrag::FunOnDragEnd>("FunOnDragEnd");
  Reflect<ViewJoystick>("ViewJoystick")
      .Base<ViewBase>()
      .Field<&ViewJoystick::FunOnJoystickBegin>("FunOnJoystickBegin")
      .Field<&ViewJoystick::FunOnJoystickMove>("FunOnJoystickMove")
      .Field<&ViewJoystick::FunOnJoystickEnd>("FunOnJoystickEnd");
  Reflect<ViewPointClick>("ViewPointClick")
      .Base<ViewBase>()
      .Field<&ViewPointClick::FunOnDown>("FunOnDown")
      .Field<&ViewPointClick::FunOnUp>("FunOnUp");
  Reflect<ViewFooter>("ViewFooter").Base<ViewBase>().Field<&ViewFooter::FunOnFooterValueChange>("FunOnFooterValueChange");
  // These views declare no fields of their own here; the registration gives them a name and ties
  // them to ViewBase.
  Reflect<ViewImage>("ViewImage").Base<ViewBase>();
  Reflect<ViewRawImage>("ViewRawImage").Base<ViewBase>();
  Reflect<ViewRectTransform>("ViewRectTransform").Base<ViewBase>();
  Reflect<ViewText>("ViewText").Base<ViewBase>();
  Reflect<ViewTextPro>("ViewTextPro").Base<ViewBase>();
}

void RegisterLists() {
  // Item records travel as event arguments: handlers may take them as their common base.
  Reflect<ViewListItemBase>("ViewListItemBase");
  Reflect<ViewListItem>("ViewListItem").Base<ViewListItemBase>();
  Reflect<ViewLoopListItem>("ViewLoopListItem").Base<ViewListItemBase>();
  // `template` is a C++ keyword, so the member is called template_ while the registered name stays
  // "template".
  Reflect<ViewList>("ViewList")
      .Base<ViewBase>()
      .Field<&ViewList::OnCreateItemFunction>("OnCreateItemFunction")
      .Field<&ViewList::OnUpdateItemFunction>("OnUpdateItemFunction")
      .Field<&ViewList::OnClickItemFunction>("OnClickItemFunction")
      .Field<&ViewList::OnSelectItemFunction>("OnSelectItemFunction")
      .Field<&ViewList::mountRoot>("mountRoot")
      .Field<&ViewList::template_>("template")
      .Field<&ViewList::pooled>("pooled")
      .Field<&ViewList::autoScroll>("autoScroll")
      .Field<&ViewList::async>("async")
      .Field<&ViewList::drawCountPerFrame>("drawCountPerFrame")
      .Field<&ViewList::autoRenameItem>("autoRenameItem");
  // Only settings are registered; the records, the cell map, the pool and the dirty flag are
  // run-time state. Since `ls` is among the fields, it can be filled in before Awake, which then
  // keeps it. The two scroll provider bases are not named: the scroll view gets them as the
  // pointers Awake stores.
  Reflect<ViewLoopList>("ViewLoopList")
      .Base<ViewBase>()
      .Field<&ViewLoopList::OnCreateItemFunction>("OnCreateItemFunction")
      .Field<&ViewLoopList::OnUpdateItemFunction>("OnUpdateItemFunction")
      .Field<&ViewLoopList::OnClickItemFunction>("OnClickItemFunction")
      .Field<&ViewLoopList::OnSelectItemFunction>("OnSelectItemFunction")
      .Field<&ViewLoopList::template_>("template")
      .Field<&ViewLoopList::autoRenameItem>("autoRenameItem")
      .Field<&ViewLoopList::fillFromEnd>("fillFromEnd")
      .Field<&ViewLoopList::ls>("ls");
  // FunOnBtnClick defaults to "OnButtonClickItem", the event name both list kinds register below.
  // If that name changes, the default and both registrations have to change together.
  Reflect<ViewListItemButton>("ViewListItemButton")
      .Base<ViewBase>()
      .Field<&ViewListItemButton::FunOnPlayButtonSound>("FunOnPlayButtonSound")
      .Field<&ViewListItemButton::FunOnBtnClick>("FunOnBtnClick");
  // Item buttons reach their list by this event name.
  ViewHandlers<ViewList>().Base<ViewBase>().Event<&ViewList::OnButtonClickItem>("OnButtonClickItem");
  // ViewLoopList does not derive from ViewList, so it needs its own entry. The event carries the
  // button's scene object, from which OnButtonClickItem finds the cell and item before it raises
  // OnClickItemFunction on the enclosing view.
  ViewHandlers<ViewLoopList>().Base<ViewBase>().Event<&ViewLoopList::OnButtonClickItem>("OnButtonClickItem");
}

}  // namespace

// Can be called repeatedly: the first call registers everything and later ones return at once. The
// flag is a plain bool without a lock, so calls belong on one thread.
void RegisterViewTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a nested call returns instead of registering twice. A call that
  // fails midway is not repeated either.
  registered = true;
  // The platform's own registrations run ahead of the kinds that name platform types as bases,
  // such as ViewBase on MonoBehaviour and Footer on Selectable.
  platform::RegisterCoreTypes();
  platform::ui::RegisterUITypes();
  Reflect<ViewBase>("ViewBase").Base<platform::MonoBehaviour>().Field<&ViewBase::ValueDefine>("ValueDefine");
  Reflect<ViewGameObject>("ViewGameObject").Base<ViewBase>();
  Reflect<ViewWidget>("ViewWidget").Base<ViewBase>().Field<&ViewWidget::script>("script");
  // These are the settings a template may carry; `opened`, `openOrder`, `path` and `notifyids` are
  // run-time state and stay out. The method fields hold just a suffix: openMethod "Fade" makes
  // OnOpen look for "OpenMethodFade".
  Reflect<ViewWindow>("ViewWindow")
      .Base<ViewBase>()
      .Field<&ViewWindow::layer>("layer")
      .Field<&ViewWindow::openMethod>("openMethod")
      .Field<&ViewWindow::closeMethod>("closeMethod")
      .Field<&ViewWindow::script>("script")
      .Field<&ViewWindow::escape>("escape");
  // Names ViewBase as the handler base and adds no event of the window's own.
  ViewHandlers<ViewWindow>().Base<ViewBase>();
  RegisterInputComponents();
  RegisterWidgetViews();
  RegisterLists();
  ReflectService<SysWindow>("SysWindow");
}

}  // namespace crisp
