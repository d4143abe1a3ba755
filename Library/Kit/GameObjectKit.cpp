/*
 * Looks up a component by its runtime type and adds one when the lookup finds none.
 */
#include "Library/Kit/GameObjectKit.h"

namespace crisp {

platform::Component* GameObjectKit::CheckOrAddComponent(platform::GameObject* gameObject, const platform::Type& type) {
  if (platform::Component* existing = gameObject->GetComponent(type)) return existing;
  return gameObject->AddComponent(type);
}

}  // namespace crisp
