/*
 * Turns changes of activity, enabling, parentage and destruction into hook calls on script
 * components. Flags on the objects hold the state: live_ keeps the last applied result of Live,
 * and awakeCalled_, enableCalled_ and destroying_ keep hooks from repeating. Each flag is written
 * before the hook it guards, so a hook that re-enters this code finds the step already taken.
 * Enable hands a behaviour to the BehaviourRunner and Disable takes it out again. Walks that run
 * hooks go by index and read the size anew, because a hook may change the lists.
 */
#include "platform/core/Lifecycle.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {
// Null when no engine is current; callers then skip the runner, but the hooks still run.
BehaviourRunner* Runner() {
  Engine* engine = Engine::Current();
  return engine ? &engine->behaviours() : nullptr;
}
void StopRoutines(MonoBehaviour* behaviour) {
  if (Engine* engine = Engine::Current()) engine->routines().StopAll(behaviour);
}
}  // namespace

// The busy scope keeps an object that its own hook destroys in memory until the hook has returned.
// Catching everything here lets the caller's walk go on to the next component.
void Lifecycle::Call(MonoBehaviour* behaviour, void (MonoBehaviour::*hook)()) {
  Engine::BusyScope busy;
  try {
    (behaviour->*hook)();
  } catch (...) {
    Debug::LogException(std::current_exception(), behaviour);
  }
}

// Reads the stored activeInHierarchy_, so RefreshNode must update that field before asking.
bool Lifecycle::Live(const GameObject* object) {
  return object->activeInHierarchy_ && object->scene_ && object->scene_->runsLifecycle() && !object->destroying_;
}

void Lifecycle::Enable(MonoBehaviour* b) {
  if (b->enableCalled_ || !b->enabled() || b->destroying_) return;
  b->enableCalled_ = true;
  Call(b, &MonoBehaviour::OnEnable);
  // OnEnable may have switched it off again.
  if (b->enableCalled_ && b->alive())
    if (BehaviourRunner* runner = Runner()) runner->Add(b);
}

// The behaviour leaves the runner before the hook runs: if OnDisable switches it on again, the
// nested Enable adds it back, and a later removal would undo that.
void Lifecycle::Disable(MonoBehaviour* b) {
  if (!b->enableCalled_) return;
  b->enableCalled_ = false;
  if (BehaviourRunner* runner = Runner()) runner->Remove(b);
  Call(b, &MonoBehaviour::OnDisable);
}

void Lifecycle::ComponentAdded(Component* component) {
  Engine::BusyScope busy;
  auto* b = dynamic_cast<MonoBehaviour*>(component);
  if (!b) return;
  GameObject* go = b->gameObject();
  if (!go->live_) return;
  b->awakeCalled_ = true;
  Call(b, &MonoBehaviour::Awake);
  // Awake may have deactivated the object, so the flag is read again. Awake itself runs even for a
  // disabled behaviour; Enable does the enabled check.
  if (go->live_) Enable(b);
}

void Lifecycle::Activate(GameObject* go) {
  // Components added by a hook on the way run their own hooks when added; the flags skip them here.
  for (size_t i = 0; i < go->components_.size() && go->live_; ++i) {
    auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
    if (!b || b->destroying_) continue;
    if (!b->awakeCalled_) {
      b->awakeCalled_ = true;
      Call(b, &MonoBehaviour::Awake);
      // Awake switched the object off, and the nested Deactivate has already run; enabling now
      // would leave a behaviour running on an inactive object.
      if (!go->live_) break;
    }
    Enable(b);
  }
}

void Lifecycle::Deactivate(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
    if (!b) continue;
    Disable(b);
    // Needed even where Disable did nothing, since routines of a disabled behaviour keep running
    // until its object goes inactive.
    StopRoutines(b);
  }
}

// Works parent first, because a child reads its parent's fresh activeInHierarchy_. With the parent
// just switched off, a child whose activeSelf_ is true still computes false, differs from its
// live_ of true and is deactivated.
void Lifecycle::RefreshNode(GameObject* go) {
  const Transform* parent = go->transform_->parent();
  go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  const bool live = Live(go);
  if (live != go->live_) {
    // Stored before the hooks, so a refresh started by one of them compares against the new state
    // and does not repeat this change.
    go->live_ = live;
    if (live) {
      Activate(go);
    } else {
      Deactivate(go);
    }
  }
  // Children are read by index: hooks may add or move children meanwhile.
  for (size_t i = 0; i < go->transform_->children_.size(); ++i) RefreshNode(go->transform_->children_[i]->gameObject());
}

void Lifecycle::Refresh(GameObject* object) { Engine::BusyScope busy; RefreshNode(object); }

void Lifecycle::EnabledChanged(MonoBehaviour* b) {
  Engine::BusyScope busy;
  GameObject* go = b->gameObject();
  if (!go || !go->live_ || b->destroying_) return;
  if (b->enabled()) {
    // Awake may still be due when another component's Awake enables this one during Activate;
    // Activate then reaches it later and runs Awake before OnEnable.
    if (b->awakeCalled_) Enable(b);
  } else {
    Disable(b);
  }
}

void Lifecycle::DestroyBehaviour(MonoBehaviour* b) {
  Engine::BusyScope busy;
  if (b->destroying_) return;
  // Set before Disable so that an OnDisable that switches the behaviour on again cannot get past
  // the check in Enable.
  b->destroying_ = true;
  Disable(b);
  if (b->awakeCalled_) Call(b, &MonoBehaviour::OnDestroy);
  StopRoutines(b);
  if (BehaviourRunner* runner = Runner()) runner->Remove(b);
}

void Lifecycle::DisableTree(GameObject* go) {
  // Makes Live false for good, so a refresh triggered by a hook cannot bring the object back to
  // life.
  go->destroying_ = true;
  if (go->live_) {
    go->live_ = false;
    Deactivate(go);
  }
  for (size_t i = 0; i < go->transform_->children_.size(); ++i) DisableTree(go->transform_->children_[i]->gameObject());
}

// Expects DisableTree to have run over the whole subtree, as it calls no OnDisable itself.
// Behaviours already destroyed on their own are skipped and get no second OnDestroy.
void Lifecycle::DestroyTree(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
    if (!b || b->destroying_) continue;
    b->destroying_ = true;
    if (b->awakeCalled_) Call(b, &MonoBehaviour::OnDestroy);
    StopRoutines(b);
    if (BehaviourRunner* runner = Runner()) runner->Remove(b);
  }
  for (size_t i = 0; i < go->transform_->children_.size(); ++i) DestroyTree(go->transform_->children_[i]->gameObject());
}

// Comes after all destruction hooks, so handles still answer during OnDisable and OnDestroy. No
// hook runs here, which is why plain range loops are enough.
void Lifecycle::MarkDeadTree(GameObject* go) {
  go->MarkDead();
  for (auto& c : go->components_) static_cast<Object*>(c.get())->liveness_->alive = false;
  for (Transform* child : go->transform_->children_) MarkDeadTree(child->gameObject());
}

void Lifecycle::DestroyHierarchy(GameObject* root) {
  if (root->destroying_) return;
  {
    // This scope must end before Release, or the call's own busy state would put off freeing the
    // hierarchy.
    Engine::BusyScope busy;
    // Every OnDisable of the hierarchy runs before any OnDestroy.
    DisableTree(root);
    DestroyTree(root);
    MarkDeadTree(root);
  }
  root->transform_->Detach();
  // Freed at once unless code of some object (perhaps of this hierarchy) is still running.
  Engine::Release(std::unique_ptr<Object>(root));
}

void Lifecycle::ParentChanged(GameObject* go) {
  Engine::BusyScope busy;
  if (go->live_) {
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get()); b && b->enableCalled_)
        Call(b, &MonoBehaviour::OnTransformParentChanged);
  }
  for (size_t i = 0; i < go->transform_->children_.size(); ++i) ParentChanged(go->transform_->children_[i]->gameObject());
}

// Awake is enough to be told, so disabled behaviours on a live object hear of the quit too.
// Stopping at an object that is not live skips its children, whose own activity depends on it.
void Lifecycle::ApplicationQuit(GameObject* go) {
  Engine::BusyScope busy;
  if (!go->live_) return;
  for (size_t i = 0; i < go->components_.size(); ++i)
    if (auto* b = dynamic_cast<MonoBehaviour*>(go->components_[i].get()); b && b->awakeCalled_ && !b->destroying_)
      Call(b, &MonoBehaviour::OnApplicationQuit);
  for (size_t i = 0; i < go->transform_->children_.size(); ++i) ApplicationQuit(go->transform_->children_[i]->gameObject());
}

}  // namespace crisp::platform
