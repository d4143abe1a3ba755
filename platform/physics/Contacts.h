// Raises contact callbacks: the physics step (and tests) report that two colliders began, kept
// or ended touching, and each side's receivers (ContactReceiver) hear about the other.
// Main thread. A failure escaping a receiver is not caught here (the physics step's contract).
#pragma once

#include <vector>

#include "platform/physics/Collision.h"

namespace crisp::platform {

class Collider;

enum class ContactPhase { Enter, Stay, Exit };

class Contacts {
 public:
  Contacts() = delete;

  // Trigger callbacks on both objects: a's receivers get b, b's get a.
  static void RaiseTrigger(ContactPhase phase, Collider& a, Collider& b);
  // Collision callbacks on both objects, each with a record naming the other collider; b's
  // record has the velocity and contact normals reversed.
  static void RaiseCollision(ContactPhase phase, Collider& a, Collider& b, Vector3 relativeVelocity = {},
                             std::vector<ContactPoint> contacts = {});

  // One side only: the receivers on `self`'s object.
  static void SendTrigger(ContactPhase phase, Collider& self, Collider& other);
  static void SendCollision(ContactPhase phase, Collider& self, const Collision& collision);
};

}  // namespace crisp::platform
