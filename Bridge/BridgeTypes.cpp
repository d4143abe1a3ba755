/*
 * Makes the three bridge services, their host receivers and the TelegramSafeArea record known to
 * the platform's registries. RegisterBridge does the same three steps for each service, so a
 * further bridge needs one more call here.
 */
#include "Bridge/BridgeTypes.h"

#include "Bridge/JSBridge.h"
#include "Bridge/JavaBridge.h"
#include "Bridge/OCBridge.h"
#include "Library/Core/ServiceDeclarations.h"
#include "TelegramSDK/TelegramSDK.h"
#include "platform/core/CoreTypes.h"
#include "platform/native/HostMessages.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

namespace {
template <class T>
void RegisterBridge(const char* name) {
  ReflectService<T>(name);
  platform::HostReceivers::Register<T>("Response", &T::Response);
  platform::HostReceivers::Register<T>("Notify", &T::Notify);
}
}  // namespace

void RegisterBridgeTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a repeated or nested call returns without registering anything
  // twice.
  registered = true;
  platform::RegisterCoreTypes();
  RegisterBridge<JavaBridge>("JavaBridge");
  RegisterBridge<JSBridge>("JSBridge");
  RegisterBridge<OCBridge>("OCBridge");
  platform::Reflect<TelegramSafeArea>("TelegramSafeArea")
      .Field<&TelegramSafeArea::left>("left")
      .Field<&TelegramSafeArea::top>("top")
      .Field<&TelegramSafeArea::right>("right")
      .Field<&TelegramSafeArea::bottom>("bottom");
}

}  // namespace crisp
