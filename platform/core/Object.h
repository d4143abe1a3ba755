// Common base of scene objects, components and assets.
//
// Thread: main thread only (names may be read from anywhere while nobody writes them).
// Liveness: every object carries a token that turns "gone" when the object is destroyed; hold a
// WeakRef<T> wherever an object may be destroyed behind your back. A raw Object* stays valid only
// until the object is destroyed (deferred Destroy: the end of the current frame); a destroyed
// object's memory may outlive it briefly, but only alive() may be asked of it then.
// Ownership: scene objects belong to their scene or parent, components to their scene object,
// assets to the provider that loaded them or to the engine (Adopt). Nobody deletes an Object
// directly; Destroy / DestroyImmediate do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/HideFlags.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

class GameObject;
class Transform;

// Shared between an object and its weak handles; `alive` flips once, on destruction. The instance
// id stays with the token, so a handle keeps its object's identity after the memory is reused.
struct Liveness {
  explicit Liveness(int64_t id) : instanceId(id) {}
  bool alive = true;
  const int64_t instanceId;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Components share their scene object's name.
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  HideFlags hideFlags() const { return hideFlags_; }
  void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

  // Unique for the process and never reused (a 64-bit count from 1), unlike the object's address,
  // which a later object may get once this one is freed.
  int64_t GetInstanceID() const { return liveness_->instanceId; }

  // False once destroyed. Reading it through a raw pointer after destruction is a use-after-free;
  // use WeakRef for that.
  bool alive() const { return liveness_->alive; }
  // True from Destroy() until the end-of-frame destruction.
  bool destroyPending() const { return destroyPending_; }
  std::shared_ptr<const Liveness> liveness() const { return liveness_; }

  // Destroys a scene object (with its components and children), a component, or an adopted asset
  // at the end of the current frame; `delaySeconds` > 0 waits that much game time first.
  // Null or already destroyed objects are ignored.
  static void Destroy(Object* object, float delaySeconds = 0);
  // Destroys at once: OnDisable then OnDestroy run inside the call and every handle answers
  // "gone" on return. Safe from inside the object's own hooks and routines: while any object's
  // code is running, the memory is kept (dead and detached) until the end of the frame.
  static void DestroyImmediate(Object* object);
  // Moves the root of `object`'s hierarchy to the persistent scene, which single-mode scene loads
  // leave alone.
  static void DontDestroyOnLoad(Object* object);

  // Hands a loose object (an asset made at run time) to the engine, which deletes it on
  // DestroyImmediate/Destroy or at shutdown. Returns the object.
  template <class T>
  static T* Adopt(std::unique_ptr<T> object) {
    T* raw = object.get();
    AdoptObject(std::unique_ptr<Object>(std::move(object)));
    return raw;
  }

  // Clones a scene object with its hierarchy, or the scene object of a component (returning the
  // clone's matching component), or an object template. Component fields are copied through the
  // type registry; references (pointers and WeakRefs) into the copied hierarchy point into the clone. The clone keeps the
  // original's name (callers rename it when they want another), lands under `parent` (or as a root of the active scene) and its
  // Awake/OnEnable run inside the call when it is active.
  template <class T>
  static T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateObject(original, parent, worldPositionStays));
  }
  // The same, placed at a world position and rotation (under `parent` when given).
  template <class T>
  static T* Instantiate(T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    return static_cast<T*>(InstantiatePlaced(original, position, rotation, parent));
  }
  static Object* InstantiateObject(Object* original, Transform* parent, bool worldPositionStays);
  static Object* InstantiatePlaced(Object* original, Vector3 position, Quaternion rotation, Transform* parent);

  // First component of type T among the loaded scenes (persistent scene included), roots in order,
  // depth first; inactive objects only when asked. Defined in GameObject.h.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

  // Text for log lines: "<name> (<type>)".
  std::string Describe() const;
  // The C++ type name of the most derived class, demangled.
  std::string TypeName() const;

 protected:
  Object();
  explicit Object(std::string name);

  // Runs the kind-specific destruction (hierarchy walk, component removal, asset release).
  virtual void DestroyNow();
  // Marks the token gone; the destructor does it as well.
  void MarkDead() { liveness_->alive = false; }

 private:
  friend class Engine;
  friend class Lifecycle;
  static void AdoptObject(std::unique_ptr<Object> object);

  std::string name_;
  HideFlags hideFlags_ = HideFlags::None;
  bool destroyPending_ = false;
  std::shared_ptr<Liveness> liveness_;
};

// Who an object is, exactly: its instance id (0 for none). Equal for every handle of one object,
// alive or gone, and never for two objects, even when a new one reuses a destroyed one's memory.
// Compares with a pointer to an object by that object's id, so a list of handles can find the
// entry of "this very object" (the pointer must not have been freed; a null pointer is none).
class ObjectIdentity {
 public:
  constexpr ObjectIdentity() = default;
  constexpr explicit ObjectIdentity(int64_t instanceId) : id_(instanceId) {}

  constexpr int64_t value() const { return id_; }
  friend constexpr bool operator==(ObjectIdentity a, ObjectIdentity b) = default;
  friend bool operator==(ObjectIdentity a, const Object* b) { return a.id_ == (b ? b->GetInstanceID() : 0); }

 private:
  int64_t id_ = 0;
};

}  // namespace crisp::platform
