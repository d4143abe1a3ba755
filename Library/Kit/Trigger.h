// Forwards the physics contact callbacks of its scene object to delegates, so that code without
// a behaviour of its own can react to contacts. An unset delegate is skipped. The delegates run
// inside the physics callback (main thread) and may destroy objects or replace delegates.
#pragma once

#include <functional>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactReceiver.h"

namespace crisp {

using DelegateTrigger = std::function<void(platform::Collider& other)>;
using DelegateCollision = std::function<void(const platform::Collision& collision)>;

class Trigger : public platform::MonoBehaviour, public platform::ContactReceiver {
 public:
  DelegateTrigger onTriggerEnter;
  DelegateTrigger onTriggerExit;
  DelegateTrigger onTriggerStay;
  DelegateCollision onCollisionEnter;
  DelegateCollision onCollisionExit;
  DelegateCollision onCollisionStay;

  // The collider of the own scene object, looked up on first use and again once the cached one
  // is destroyed; null when the object has none.
  platform::Collider* collider();

  void OnTriggerEnter(platform::Collider& other) override { Forward(onTriggerEnter, other); }
  void OnTriggerExit(platform::Collider& other) override { Forward(onTriggerExit, other); }
  void OnTriggerStay(platform::Collider& other) override { Forward(onTriggerStay, other); }
  void OnCollisionEnter(const platform::Collision& collision) override { Forward(onCollisionEnter, collision); }
  void OnCollisionExit(const platform::Collision& collision) override { Forward(onCollisionExit, collision); }
  void OnCollisionStay(const platform::Collision& collision) override { Forward(onCollisionStay, collision); }

 private:
  template <class Delegate, class Arg>
  static void Forward(const Delegate& delegate, Arg& arg) {
    if (delegate) {
      Delegate call = delegate;  // the delegate may replace itself while it runs
      call(arg);
    }
  }

  platform::WeakRef<platform::Collider> _collider;
};

}  // namespace crisp
