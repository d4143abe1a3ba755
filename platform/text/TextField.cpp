/*
 * Registers both text components with reflection as MonoBehaviour types, each exposing its string
 * as the member "text".
 */
#include "platform/text/TextField.h"

#include "platform/reflect/Reflect.h"

namespace crisp::platform {

void RegisterTextTypes() {
  Reflect<TextField>("TextField").Base<MonoBehaviour>().Field<&TextField::text_>("text");
  Reflect<RichTextField>("RichTextField").Base<MonoBehaviour>().Field<&RichTextField::text_>("text");
}

}  // namespace crisp::platform
