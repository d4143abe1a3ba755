/*
 * Holds the process's table of reflected types and answers lookups by type id, pointer type, name
 * or type_info address. Declare updates the id, pointer and name maps together and drops the
 * address cache, which FindDynamicSlow refills on demand. A lookup that finds nothing returns
 * null.
 */
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

Type& TypeRegistry::Declare(std::type_index id, std::type_index pointer, std::type_index constPointer,
                            std::string name) {
  Type* type = nullptr;
  if (auto it = byId_.find(id); it != byId_.end()) {
    type = it->second;
    // The old name has to leave the index before Reset replaces it. The second test spares the
    // entry when another type has since registered under the same name.
    if (auto named = byName_.find(type->Name()); named != byName_.end() && named->second == type) {
      byName_.erase(named);
    }
  } else {
    owned_.push_back(std::unique_ptr<Type>(new Type(*this, generation_, id)));
    type = owned_.back().get();
    order_.push_back(type);
    byId_.emplace(id, type);
  }
  byPointer_[pointer] = type;
  byPointer_[constPointer] = type;
  type->Reset(std::move(name));
  byName_[type->Name()] = type;
  // Misses are cached as null, so a type looked up before its declaration would stay unknown if
  // these caches survived.
  byInfo_.clear();
  lastInfo_ = nullptr;
  lastType_ = nullptr;
  Touch();
  return *type;
}

const Type* TypeRegistry::Find(std::type_index id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

const Type* TypeRegistry::FindDynamicSlow(const std::type_info& info) const {
  const Type* type = nullptr;
  if (auto it = byInfo_.find(&info); it != byInfo_.end()) {
    type = it->second;
  } else {
    // type_info objects of one type may differ between modules; the index compares by name.
    type = Find(std::type_index(info));
    byInfo_.emplace(&info, type);
  }
  lastInfo_ = &info;
  lastType_ = type;
  return type;
}

const Type* TypeRegistry::FindByName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const Type* TypeRegistry::FindPointee(std::type_index pointerType) const {
  auto it = byPointer_.find(pointerType);
  return it == byPointer_.end() ? nullptr : it->second;
}

bool TypeRegistry::IsSameOrDerived(std::type_index type, std::type_index ancestor) const {
  if (type == ancestor) return true;
  const Type* a = Find(type);
  const Type* b = a != nullptr ? Find(ancestor) : nullptr;
  // Pointers are tried only when `type` itself is not registered, and then both sides must be
  // pointers: Derived* against Base* can pass, Derived* against Base cannot.
  if (a == nullptr) {
    a = FindPointee(type);
    b = a != nullptr ? FindPointee(ancestor) : nullptr;
  }
  return a != nullptr && b != nullptr && a->IsSameOrSubclassOf(*b);
}

}  // namespace crisp::platform
