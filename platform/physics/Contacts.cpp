/*
 * Fans one contact between two colliders out to the receivers on both objects. The Raise functions
 * call the matching Send function for the first collider and then for the second, and each Send
 * dispatches to its object's receivers. Receivers may destroy things during a callback, so weak
 * references are tested again between calls.
 */
#include "platform/physics/Contacts.h"

#include "platform/core/GameObject.h"
#include "platform/core/WeakRef.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactReceiver.h"

namespace crisp::platform {
namespace {

// The receivers on the object as they are now, held weakly: a receiver destroyed by an earlier
// one in the same dispatch is skipped.
template <typename Call>
void Dispatch(GameObject& object, Call&& call) {
  // The receiver list is complete before the first call, so changes to the object's components do
  // not disturb the loop.
  std::vector<Component*> components;
  object.GetComponents(components);
  std::vector<std::pair<WeakRef<Component>, ContactReceiver*>> receivers;
  for (Component* c : components) {
    // The cast goes sideways from Component to an unrelated interface, so it needs a runtime check
    // and gives null for components that do not implement it.
    if (auto* receiver = dynamic_cast<ContactReceiver*>(c)) receivers.emplace_back(WeakRef<Component>(c), receiver);
  }
  for (auto& [alive, receiver] : receivers) {
    if (alive) call(*receiver);
  }
}

}  // namespace

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }

Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }

void Contacts::SendTrigger(ContactPhase phase, Collider& self, Collider& other) {
  WeakRef<Collider> otherAlive(&other);
  Dispatch(*self.gameObject(), [&](ContactReceiver& r) {
    // An earlier receiver in this dispatch may have destroyed the other collider, and the
    // reference would then dangle.
    if (!otherAlive) return;
    switch (phase) {
      case ContactPhase::Enter: r.OnTriggerEnter(other); break;
      case ContactPhase::Stay: r.OnTriggerStay(other); break;
      case ContactPhase::Exit: r.OnTriggerExit(other); break;
    }
  });
}

void Contacts::SendCollision(ContactPhase phase, Collider& self, const Collision& collision) {
  Dispatch(*self.gameObject(), [&](ContactReceiver& r) {
    switch (phase) {
      case ContactPhase::Enter: r.OnCollisionEnter(collision); break;
      case ContactPhase::Stay: r.OnCollisionStay(collision); break;
      case ContactPhase::Exit: r.OnCollisionExit(collision); break;
    }
  });
}

void Contacts::RaiseTrigger(ContactPhase phase, Collider& a, Collider& b) {
  WeakRef<Collider> aAlive(&a), bAlive(&b);
  SendTrigger(phase, a, b);
  // The second side needs both: b to reach its object, and a as the argument.
  if (aAlive && bAlive) SendTrigger(phase, b, a);
}

void Contacts::RaiseCollision(ContactPhase phase, Collider& a, Collider& b, Vector3 relativeVelocity,
                              std::vector<ContactPoint> contacts) {
  WeakRef<Collider> aAlive(&a), bAlive(&b);
  // Contacts are copied here because the second record still needs the originals, which it then
  // moves from.
  Collision forA{&b, relativeVelocity, contacts};
  for (ContactPoint& p : forA.contacts) {
    p.thisCollider = &a;
    p.otherCollider = &b;
  }
  SendCollision(phase, a, forA);
  if (!aAlive || !bAlive) return;
  Collision forB{&a, -relativeVelocity, std::move(contacts)};
  for (ContactPoint& p : forB.contacts) {
    // Normals arrive as a sees them: (0, 1, 0) in a's record becomes (0, -1, 0) in b's.
    p.normal = -p.normal;
    p.thisCollider = &b;
    p.otherCollider = &a;
  }
  SendCollision(phase, b, forB);
}

}  // namespace crisp::platform
