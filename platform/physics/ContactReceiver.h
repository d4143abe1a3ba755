// Implemented by behaviours that want the contact callbacks of their scene object's colliders.
// Every receiver on the object gets each call, in component order; a receiver may destroy objects
// or add components from inside a call (components added then get the next contact, not this one).
#pragma once

namespace crisp::platform {

class Collider;
struct Collision;

class ContactReceiver {
 public:
  virtual ~ContactReceiver() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
};

}  // namespace crisp::platform
