// Base of script components: lifecycle hooks and routines.
//
// Hook order for one component: Awake and then OnEnable inside AddComponent / Instantiate when the
// object is active (otherwise when it first becomes active; Awake runs even when disabled), Start
// once at the beginning of the first frame in which it is active and enabled, Update and
// LateUpdate every frame while active and enabled, OnDisable when it stops being active and
// enabled, OnDestroy when it is destroyed (only if Awake ran), OnApplicationQuit when the
// application quits. All hooks run on the main thread. A failure escaping a hook goes to the
// exception log and the frame carries on.
//
// Routines: StartCoroutine runs the first step inside the call and returns a handle. Routines
// stop when stopped, when the object becomes inactive, and when the component is destroyed (their
// frames are freed then). Disabling the component alone does not stop them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"

namespace crisp::platform {

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  // Starts `routine` owned by this component. Returns an empty handle (and logs an error) when the
  // object is not active or the component is destroyed.
  Coroutine StartCoroutine(Routine routine);
  // Stops one routine of this component; unknown or finished handles are ignored.
  void StopCoroutine(Coroutine handle);
  void StopAllCoroutines();
  // How many routines of this component are running or waiting.
  int routineCount() const;

  bool awakeCalled() const { return awakeCalled_; }
  bool startCalled() const { return startCalled_; }

 protected:
  MonoBehaviour() = default;

  // The base Update and LateUpdate mark the hook as not defined (the frame loop then stops calling
  // it); an override must not call them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // The transform's parent (or an ancestor's parent) changed; UI components re-anchor here.
  virtual void OnTransformParentChanged() {}

  void DestroyNow() override;
  void EnabledChanged() override;

 private:
  friend class Lifecycle;
  friend class BehaviourRunner;
  friend class RoutineScheduler;
  friend class Engine;

  bool awakeCalled_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool startCalled_ = false;
  bool destroying_ = false;
  std::int32_t startSlot_ = -1;   // index in the runner's start queue
  bool definesUpdate_ = true;      // until the base Update runs
  bool definesLateUpdate_ = true;  // until the base LateUpdate runs
  std::int32_t updateSlot_ = -1;      // index in the runner's update list
  std::int32_t lateUpdateSlot_ = -1;  // index in the runner's late-update list
  std::uint32_t firstRoutine_ = UINT32_MAX;  // head of this component's routine list
};

}  // namespace crisp::platform
