#include "platform/ui/UITypes.h"

#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Image.h"

namespace crisp::platform {

void RegisterUITypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCoreTypes();
  Reflect<Graphic>("Graphic")
      .Base<MonoBehaviour>()
      .Field<&Graphic::color_>("color")
      .Field<&Graphic::raycastTarget_>("raycastTarget");
  Reflect<Image>("Image").Base<Graphic>();
}

}  // namespace crisp::platform
