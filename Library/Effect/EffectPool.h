// The pooling scheme shared by the world and UI effect services: playing instances (oldest first,
// and per template path), finished instances parked inactive for reuse by the same path, a
// per-path limit, and an expiry scan that looks at one pooled instance per frame.
//
// The pool owns its instances: an instance is released once its scene object is gone (destroyed
// from outside, by the expiry scan, or by DestroyAll*). Callers get shared handles, so an instance
// they still hold after that stays a valid object whose scene object answers "gone".
// TInstance provides: name, gameObject(), Update(delta) → keep, Mark(). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Library/Core/BetterList.h"
#include "Library/Kit/TransformKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace crisp {

template <class TInstance>
class EffectPool {
 public:
  using List = BetterList<TInstance*>;

  EffectPool() = default;
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;
  ~EffectPool() {
    for (auto& [name, list] : name2instances) ReturnList(list);
  }

  BetterList<TInstance*> instances;
  std::unordered_map<std::string, List*> name2instances;
  BetterList<TInstance*> pool;
  int32_t poll = 0;
  // Where finished instances are parked (the service's transform).
  platform::Transform* poolParent = nullptr;

  // The first pooled instance of `name`, activated and detached; else a new one from `make()`.
  template <class Make>
  std::shared_ptr<TInstance> Pop(const std::string& name, Make&& make) {
    for (int32_t i = 0; i < pool.Count(); ++i) {
      TInstance* instance = pool[i];
      if (instance->name != name) continue;
      pool.RemoveAt(i);
      if (platform::GameObject* go = instance->gameObject()) {
        go->SetActive(true);
        TransformKit::SetParent(go->transform(), nullptr);
      }
      return owned_.at(instance);
    }
    std::shared_ptr<TInstance> made = make();
    owned_.emplace(made.get(), made);
    return made;
  }

  void AddInstance(TInstance* instance, int32_t maxCount) {
    instances.Add(instance);
    List*& list = name2instances[instance->name];
    if (!list) list = TakeList();
    list->Add(instance);
    if (maxCount >= 1 && list->Count() > maxCount) DestroyEffect((*list)[0]);
  }

  // Ends a playing instance: out of the playing lists, then parked under `poolParent`; an
  // instance that is not playing is left alone.
  void DestroyEffect(TInstance* instance) {
    if (!instance || !instances.Remove(instance)) return;
    auto it = name2instances.find(instance->name);
    if (it != name2instances.end()) {
      it->second->Remove(instance);
      if (it->second->Count() == 0) {
        ReturnList(it->second);
        name2instances.erase(it);
      }
    }
    Push(instance);
  }

  // One frame: ends instances whose update says so, then examines one pooled instance.
  void Update(float deltaTime, float expire) {
    for (int32_t i = 0; i < instances.Count();) {
      TInstance* instance = instances[i];
      if (instance->Update(deltaTime)) {
        ++i;
      } else {
        DestroyEffect(instance);
      }
    }
    if (expire < 0) return;
    if (poll >= pool.Count()) {
      poll = 0;
      return;
    }
    TInstance* pooled = pool[poll];
    if (platform::Time::realtimeSinceStartup() > pooled->unusedTime + expire) {
      if (platform::GameObject* go = pooled->gameObject()) platform::Object::Destroy(go);
      pool.RemoveAt(poll);
      owned_.erase(pooled);
    } else {
      ++poll;
    }
  }

  void DestroyAllEffects() {
    for (int32_t i = 0; i < instances.Count(); ++i) {
      if (platform::GameObject* go = instances[i]->gameObject()) platform::Object::Destroy(go);
      owned_.erase(instances[i]);
    }
    instances.Clear();
    for (auto& [name, list] : name2instances) ReturnList(list);
    name2instances.clear();
    DestroyAllPools();
  }

  void DestroyAllPools() {
    for (int32_t i = 0; i < pool.Count(); ++i) {
      if (platform::GameObject* go = pool[i]->gameObject()) platform::Object::Destroy(go);
      owned_.erase(pool[i]);
    }
    pool.Clear();
  }

  // How many instances the pool holds (playing and parked), for tests and diagnostics.
  size_t ownedCount() const { return owned_.size(); }

 private:
  void Push(TInstance* instance) {
    platform::GameObject* go = instance->gameObject();
    if (!go) {
      owned_.erase(instance);
      return;
    }
    instance->Mark();
    go->SetActive(false);
    TransformKit::SetParent(go->transform(), poolParent);
    pool.Add(instance);
  }

  // The per-path lists come from one pool shared by every effect pool of the instance type.
  static BetterList<List*>& ListPool() {
    static auto* lists = new BetterList<List*>();  // never destroyed: pools may outlive statics
    return *lists;
  }
  static List* TakeList() { return ListPool().Count() > 0 ? ListPool().Pop() : new List(); }
  static void ReturnList(List* list) {
    list->Clear();
    ListPool().Add(list);
  }

  std::unordered_map<TInstance*, std::shared_ptr<TInstance>> owned_;
};

}  // namespace crisp
