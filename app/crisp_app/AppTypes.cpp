/*
 * Describes three components to the reflection system, each based on MonoBehaviour. The heartbeat
 * and the frame budget expose one field each, while the progress bar's output stream stays out of
 * the registration.
 */
#include "app/crisp_app/AppTypes.h"

#include "app/crisp_app/DemoHeartbeat.h"
#include "app/crisp_app/DownloadProgressBar.h"
#include "app/crisp_app/FrameBudget.h"
#include "platform/reflect/Reflect.h"

namespace crisp::app {

void RegisterAppTypes() {
  using platform::Reflect;
  Reflect<DemoHeartbeat>("DemoHeartbeat").Base<platform::MonoBehaviour>().Field<&DemoHeartbeat::interval>("interval");
  Reflect<DownloadProgressBar>("DownloadProgressBar").Base<platform::MonoBehaviour>();
  Reflect<FrameBudget>("FrameBudget").Base<platform::MonoBehaviour>().Field<&FrameBudget::frames>("frames");
}

}  // namespace crisp::app
