// A loaded asset and the bundle it came from (none for packaged resources).
//
// Wrappers of bundle assets belong to their bundle's cache and are recycled when the bundle is
// removed: keep the asset (Require with a user, or a clone), not the wrapper. Wrappers of packaged
// resources are fresh for each load; their caller disposes them. Pooled per class (Get / Dispose);
// fields are not cleared on return. Main thread only.
#pragma once

#include <stdexcept>
#include <string>

#include "Library/Core/BetterList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"
#include "platform/log/Debug.h"

namespace crisp {

class AssetBundleWrapper;

class AssetWrapper {
 public:
  static AssetWrapper* Get(AssetBundleWrapper* bundle, platform::Object* asset);

  AssetBundleWrapper* bundle = nullptr;
  platform::WeakRef<platform::Object> asset;

  // The asset (null when there is none); without taking a reference.
  platform::Object* Require() const { return asset.get(); }
  // The asset as T; an asset of another type raises an error.
  template <class T>
  T* Require() const {
    platform::Object* object = asset.get();
    if (!object) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (!typed) throw std::runtime_error("The asset " + object->Describe() + " is not of the requested type");
    return typed;
  }
  // The same, and `user` becomes an owner of the bundle (it stays loaded while `user` lives).
  platform::Object* Require(platform::Object* user);
  template <class T>
  T* Require(platform::Object* user) {
    RetainFor(user);
    return Require<T>();
  }

  // A clone of the asset as T (a component T of a cloned template is found on its root), named
  // `name` or the asset's own name; the clone owns the bundle. Failures are logged; null then.
  template <class T>
  T* Clone(const std::string& name = "") {
    try {
      platform::Object* clone = CloneObject(name);
      if (!clone) return nullptr;
      T* typed = dynamic_cast<T*>(clone);
      if (!typed)
        if (auto* go = dynamic_cast<platform::GameObject*>(clone)) typed = go->GetComponent<T>();
      if (!typed) {
        platform::Object::DestroyImmediate(clone);
        throw std::runtime_error("The clone of " + asset.get()->Describe() + " is not of the requested type");
      }
      RetainFor(clone);
      return typed;
    } catch (...) {
      platform::Debug::LogException(std::current_exception());
      return nullptr;
    }
  }

  void Release(platform::Object* user);
  void Dispose();

  static int32_t PooledCount() { return pool().Count(); }

 private:
  AssetWrapper() = default;
  void RetainFor(platform::Object* user);
  // The named clone; raises an error when there is no asset or it does not clone.
  platform::Object* CloneObject(const std::string& name);

  // Never destroyed: pooled records stay reachable for the whole process.
  static BetterList<AssetWrapper*>& pool() {
    static auto* list = new BetterList<AssetWrapper*>();
    return *list;
  }
};

}  // namespace crisp
