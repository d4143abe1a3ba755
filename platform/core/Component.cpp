/*
 * Forwards a component's name and transform to its scene object, with an empty name or null when
 * there is none, and carries out its destruction.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  return gameObject_ ? gameObject_->name() : none;
}

void Component::SetName(std::string name) {
  if (gameObject_) gameObject_->SetName(std::move(name));
}

void Component::DestroyNow() {
  // Compares identity, not type: whichever component serves as the object's transform is refused.
  if (gameObject_ && gameObject_->transform() == static_cast<Component*>(this)) {
    Debug::LogError("Destroying the Transform component is not permitted; destroy the GameObject instead", this);
    return;
  }
  MarkDead();
  if (gameObject_) gameObject_->RemoveComponent(this);
}

}  // namespace crisp::platform
