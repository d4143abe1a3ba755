/*
 * Connects a script component to the current engine: routine calls go to its scheduler with this
 * component as owner, while enabling and destruction go to Lifecycle. Without a current engine no
 * routine can start, and stopping or counting does nothing or gives 0.
 */
#include "platform/core/MonoBehaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

MonoBehaviour::~MonoBehaviour() {
  // Normally already done by the destruction hooks; this covers teardown paths without them.
  if (Engine* engine = Engine::Current()) {
    engine->behaviours().Remove(this);
    engine->routines().StopAll(this);
  }
}

// Live looks at the object, not at enabled(), so a disabled component on an active object may
// still start routines.
Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (!engine || destroying_ || !alive() || !Lifecycle::Live(gameObject())) {
    Debug::LogError("A routine cannot start on '" + name() + "': the object is inactive or destroyed", this);
    return {};
  }
  return engine->routines().Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(Coroutine handle) {
  Engine* engine = Engine::Current();
  if (!engine || !handle) return;
  engine->routines().Stop(handle);
}

void MonoBehaviour::StopAllCoroutines() {
  if (Engine* engine = Engine::Current()) engine->routines().StopAll(this);
}

int MonoBehaviour::routineCount() const {
  Engine* engine = Engine::Current();
  return engine ? engine->routines().CountOwnedBy(this) : 0;
}

// Hooks run first, while the component is attached and its handles still answer; then the token is
// marked gone and the object drops the component.
void MonoBehaviour::DestroyNow() {
  if (destroying_) return;
  Lifecycle::DestroyBehaviour(this);
  MarkDead();
  if (gameObject()) gameObject()->RemoveComponent(this);
}

// The virtual call itself tests for an override: a class without one lands here when first called
// and leaves the update list.
void MonoBehaviour::Update() {
  definesUpdate_ = false;
  if (Engine* engine = Engine::Current()) engine->behaviours().DropUpdate(this);
}

void MonoBehaviour::LateUpdate() {
  definesLateUpdate_ = false;
  if (Engine* engine = Engine::Current()) engine->behaviours().DropLateUpdate(this);
}

void MonoBehaviour::EnabledChanged() { Lifecycle::EnabledChanged(this); }

}  // namespace crisp::platform
