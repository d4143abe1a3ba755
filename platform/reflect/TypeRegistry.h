#pragma once

// The process-wide registry of reflected types. Each module registers its types from its own
// RegisterTypes() (at start-up, or from a game-logic module's entry function) through the
// builder in Reflect.h; nothing registers from static constructors.
//
// Thread: the main thread. Returned `const Type*` stay valid for the process (registering a
// type again refills the same Type).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "platform/reflect/Type.h"
#include "platform/reflect/detail/NameHash.h"

namespace crisp::platform {

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  const Type* Find(std::type_index id) const;
  template <class T>
  const Type* Find() const {
    return Find(typeid(T));
  }
  // The registered class of a dynamic type (typeid of an object). Keyed by the type_info's
  // address first, which is the hot path of dispatch on an object.
  const Type* FindDynamic(const std::type_info& info) const {
    // Dispatch tends to hit the same class many times in a row.
    if (&info == lastInfo_) return lastType_;
    return FindDynamicSlow(info);
  }
  const Type* FindByName(std::string_view name) const;
  // The registered class T of a pointer type T* or const T*.
  const Type* FindPointee(std::type_index pointerType) const;

  // Every registered type in registration order. A module's types are the ones added between
  // two reads of Types().size().
  const std::vector<const Type*>& Types() const { return order_; }

  // True when `type` is `ancestor`, or both are registered classes (or pointers to registered
  // classes) and `type` derives from `ancestor`.
  bool IsSameOrDerived(std::type_index type, std::type_index ancestor) const;

  // Changes with every registration; per-type caches rebuild when it moves.
  std::uint64_t Generation() const { return generation_; }

 private:
  template <class T>
  friend class TypeBuilder;

  TypeRegistry() = default;
  // Creates the type, or empties it for a fresh registration.
  Type& Declare(std::type_index id, std::type_index pointer, std::type_index constPointer, std::string name);
  void Touch() { ++generation_; }
  const Type* FindDynamicSlow(const std::type_info& info) const;

  std::vector<std::unique_ptr<Type>> owned_;
  std::vector<const Type*> order_;
  std::unordered_map<std::type_index, Type*> byId_;
  std::unordered_map<std::type_index, Type*> byPointer_;
  boost::unordered_flat_map<std::string, Type*, detail::NameHash, detail::NameEqual> byName_;
  mutable boost::unordered_flat_map<const std::type_info*, const Type*> byInfo_;
  mutable const std::type_info* lastInfo_ = nullptr;
  mutable const Type* lastType_ = nullptr;
  std::uint64_t generation_ = 1;
};

}  // namespace crisp::platform
