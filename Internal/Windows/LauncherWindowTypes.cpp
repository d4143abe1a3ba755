/*
 * Tells the reflection system the launcher's component and window classes by name, then ties
 * handler names to methods for the windows that react to notifications or button events. A static
 * flag makes the whole registration run once, whoever calls it again.
 */
#include "Internal/Windows/LauncherWindowTypes.h"

#include "Internal/Windows/WinFixCache.h"
#include "Internal/Windows/WinLauncher.h"
#include "Internal/Windows/WinLoading.h"
#include "Internal/Windows/WinMsgError.h"
#include "Internal/Windows/WinSplash.h"
#include "Internal/Windows/WinUpgrade.h"
#include "Internal/Windows/WinWait.h"
#include "Internal/Windows/WindowPicture.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/View/ViewHandlers.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void RegisterLauncherWindowTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a nested call would return at once too.
  registered = true;
  // The strings are the names the fields are known by outside the code; renaming a C++ member must
  // leave them as they are.
  platform::Reflect<WindowPicture>("WindowPicture")
      .Base<platform::MonoBehaviour>()
      .Field<&WindowPicture::picture>("picture")
      .Field<&WindowPicture::border>("border")
      .Field<&WindowPicture::nativeSize>("nativeSize");

  platform::Reflect<WinSplash>("WinSplash").Base<ViewWindow>();
  platform::Reflect<WinLoading>("WinLoading").Base<ViewWindow>();
  platform::Reflect<WinMsgError>("WinMsgError").Base<ViewWindow>();
  platform::Reflect<WinUpgrade>("WinUpgrade").Base<ViewWindow>();
  platform::Reflect<WinWait>("WinWait").Base<ViewWindow>().Field<&WinWait::angle>("angle");
  platform::Reflect<WinLauncher>("WinLauncher").Base<ViewWindow>();
  platform::Reflect<WinFixCache>("WinFixCache").Base<ViewWindow>();

  // Notifications are matched by these names. A new message method on the window stays unreachable
  // until it gets a line here.
  ViewHandlers<WinLoading>()
      .Base<ViewWindow>()
      .Notification<&WinLoading::MsgOnStartLoading>("MsgOnStartLoading")
      .Notification<&WinLoading::MsgOnSetLoadingTip>("MsgOnSetLoadingTip")
      .Notification<&WinLoading::MsgOnSetLoadingProgress>("MsgOnSetLoadingProgress")
      .Notification<&WinLoading::MsgOnStopLoading>("MsgOnStopLoading");
  // Button clicks go through Event, not Notification. WinSplash, WinUpgrade, WinWait and
  // WinLauncher have no handlers of their own here.
  ViewHandlers<WinMsgError>()
      .Base<ViewWindow>()
      .Event<&WinMsgError::OnButtonClickSure>("OnButtonClickSure")
      .Event<&WinMsgError::OnButtonClickCancel>("OnButtonClickCancel");
  ViewHandlers<WinFixCache>().Base<ViewWindow>().Event<&WinFixCache::OnButtonClickCleanCache>(
      "OnButtonClickCleanCache");
}

}  // namespace crisp
