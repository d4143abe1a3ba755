// Base of the UI components: a behaviour that knows whether it takes part (active and enabled)
// and hears when its rectangle's hierarchy changes.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace crisp::platform {
class RectTransform;
}

namespace crisp::platform::ui {

class UIBehaviour : public MonoBehaviour {
 public:
  // Enabled on an object that is active in the hierarchy.
  virtual bool IsActive() const;
  RectTransform* rectTransform() const;
  // The toolkit calls this when it sees that the object moved to another parent (canvas
  // refreshes compare parents); widgets re-find their canvas or mask here.
  virtual void OnTransformParentChanged() {}

 protected:
  UIBehaviour() = default;
};

}  // namespace crisp::platform::ui
