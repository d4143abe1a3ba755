// Internal: delivers the lifecycle hooks when components appear, objects change their active
// state or move between scenes, and objects are destroyed. Not for use outside platform/core.
#pragma once

namespace crisp::platform {

class Component;
class GameObject;
class MonoBehaviour;

class Lifecycle {
 public:
  // An object receives hooks when it is active in the hierarchy of a scene that runs them.
  static bool Live(const GameObject* object);
  static void ComponentAdded(Component* component);
  // Recomputes the active-in-hierarchy state of `object` and its subtree and runs the hooks of
  // every change.
  static void Refresh(GameObject* object);
  static void EnabledChanged(MonoBehaviour* behaviour);
  static void DestroyBehaviour(MonoBehaviour* behaviour);
  static void DestroyHierarchy(GameObject* root);
  // OnTransformParentChanged for the live behaviours of the moved subtree.
  static void ParentChanged(GameObject* root);
  static void ApplicationQuit(GameObject* root);

  // Runs one hook; a failure goes to the exception log with the behaviour as context.
  static void Call(MonoBehaviour* behaviour, void (MonoBehaviour::*hook)());

 private:
  static void RefreshNode(GameObject* object);
  static void Activate(GameObject* object);
  static void Deactivate(GameObject* object);
  static void Enable(MonoBehaviour* behaviour);
  static void Disable(MonoBehaviour* behaviour);
  static void DisableTree(GameObject* object);
  static void DestroyTree(GameObject* object);
  static void MarkDeadTree(GameObject* object);
};

}  // namespace crisp::platform
