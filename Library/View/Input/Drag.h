// Drag: turns drag begin, drag and drag end into events carrying the pointer's screen position.
#pragma once

#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UIEvent.h"

namespace crisp {

class Drag : public platform::ui::UIBehaviour,
             public platform::ui::IBeginDragHandler,
             public platform::ui::IDragHandler,
             public platform::ui::IEndDragHandler {
 public:
  platform::ui::UIEventVector2 onBeginDrag;
  platform::ui::UIEventVector2 onDrag;
  platform::ui::UIEventVector2 onEndDrag;

  void OnBeginDrag(platform::ui::PointerEventData& e) override { onBeginDrag.Invoke(e.position); }
  void OnDrag(platform::ui::PointerEventData& e) override { onDrag.Invoke(e.position); }
  void OnEndDrag(platform::ui::PointerEventData& e) override { onEndDrag.Invoke(e.position); }
};

}  // namespace crisp
