// Base of the UI components: a behaviour that knows whether it takes part (active and enabled)
// and hears when its rectangle's hierarchy changes (OnTransformParentChanged).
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
  // Re-parenting calls OnTransformParentChanged (from MonoBehaviour) on the moved subtree;
  // widgets re-find their canvas or mask there.

 protected:
  UIBehaviour() = default;
};

}  // namespace crisp::platform::ui
