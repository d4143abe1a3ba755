// The record a collision callback receives: the other collider and where and how hard they met.
// Valid only during the callback; the collider pointers only while those colliders live.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace crisp::platform {

class Collider;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  GameObject* gameObject() const;  // of the other collider; null without one
  Transform* transform() const;
};

}  // namespace crisp::platform
