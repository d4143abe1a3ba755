#pragma once

// A registered type: name, base, factory, fields, properties, methods and class-level
// declaration records ("attributes"). Types are created and filled by the registration builder
// (Reflect.h) and owned by the TypeRegistry for the life of the process; a `const Type&` stays
// valid for the process. Member descriptions, the bound entries and the spans returned below stay
// valid until this type or one of its bases is registered again; registering other types only
// makes later lookups rebuild the caches.
//
// Thread: the main thread. Registration and lookups are not synchronised; lookups fill per-type
// caches lazily (one hash lookup per dispatch afterwards, inherited members included).

#include <any>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/reflect/BindingFlags.h"
#include "platform/reflect/Member.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/detail/NameTable.h"

namespace crisp::platform {

class TypeRegistry;

// Adjusts a pointer to a class into a pointer to one of its bases (one registered step).
using Upcast = void* (*)(void* object);

// A member found through a type, with the pointer adjustment from that type to the declaring one.
// The data a dispatch needs sits inline, so a call by name touches few cache lines.
template <class Info>
class BoundMember {
 public:
  const Info& Member() const { return *info_; }
  const Info* operator->() const { return info_; }
  // True when the member passes the lookup filter `flags`.
  bool Matches(BindingFlags flags) const { return (flags & mask_) == mask_; }
  // `object` points to an object of the type the lookup was made on.
  void* ToDeclaring(void* object) const {
    if (object == nullptr) return nullptr;
    for (std::uint8_t i = 0; i < stepCount_; ++i) object = steps_[i](object);
    for (Upcast step : moreSteps_) object = step(object);
    return object;
  }
  const void* ToDeclaring(const void* object) const { return ToDeclaring(const_cast<void*>(object)); }

 private:
  friend class Type;
  static constexpr std::size_t kInlineSteps = 4;

  void Bind(const Info* info, const std::vector<Upcast>& path) {
    info_ = info;
    mask_ = (info->IsStatic() ? BindingFlags::Static : BindingFlags::Instance) |
            (info->IsPublic() ? BindingFlags::Public : BindingFlags::NonPublic);
    for (Upcast step : path) {
      if (stepCount_ < kInlineSteps) {
        steps_[stepCount_++] = step;
      } else {
        moreSteps_.push_back(step);
      }
    }
  }

  const Info* info_ = nullptr;
  BindingFlags mask_ = BindingFlags::None;
  std::uint8_t stepCount_ = 0;
  Upcast steps_[kInlineSteps] = {};
  std::vector<Upcast> moreSteps_;
};

class BoundField : public BoundMember<FieldInfo> {
 public:
  Value Get(const void* object) const { return Member().Get(ToDeclaring(object)); }
  bool Set(void* object, const Value& value) const { return Member().Set(ToDeclaring(object), value); }
  void* AddressIn(void* object) const { return Member().AddressIn(ToDeclaring(object)); }
  const void* AddressIn(const void* object) const { return Member().AddressIn(ToDeclaring(object)); }
  // Both objects are of the looked-up type.
  bool CopyValue(void* to, const void* from) const { return Member().CopyValue(ToDeclaring(to), ToDeclaring(from)); }
};

class BoundMethod : public BoundMember<MethodInfo> {
 public:
  std::size_t Arity() const { return arity_; }
  // See MethodInfo::Invoke; `object` points to an object of the looked-up type.
  Value Invoke(void* object, Args args) const { return invoker_(ToDeclaring(object), args); }

 private:
  friend class Type;
  std::size_t arity_ = 0;
  MethodInfo::Invoker invoker_ = nullptr;
};

inline constexpr std::size_t kAnyArity = std::numeric_limits<std::size_t>::max();

class Type {
 public:
  struct Deleter {
    void (*destroy)(void*) = nullptr;
    void operator()(void* object) const {
      if (object != nullptr) destroy(object);
    }
  };
  // An object made by the factory, owned as the most-derived (registered) class.
  using Instance = std::unique_ptr<void, Deleter>;

  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  const std::string& Name() const { return name_; }
  std::type_index Id() const { return id_; }
  // The registered base class; none for a root or while the base is not registered yet.
  const Type* BaseType() const;

  // True when `other` is this type or derives from it.
  bool IsAssignableFrom(const Type& other) const { return other.IsSameOrSubclassOf(*this); }
  // True when this type derives (directly or not) from `ancestor`, which is not this type.
  bool IsSubclassOf(const Type& ancestor) const { return &ancestor != this && IsSameOrSubclassOf(ancestor); }
  bool IsSameOrSubclassOf(const Type& ancestor) const;
  // A pointer to an object of this type, adjusted to `ancestor`; null when it is none.
  void* UpcastTo(void* object, const Type& ancestor) const;
  void* UpcastTo(void* object, std::type_index ancestor) const;

  // Default-constructible, non-abstract types have a factory.
  bool CanCreate() const { return create_ != nullptr; }
  // A new default-constructed object; empty when the type has no factory.
  Instance Create() const;
  // A new object owned through its registered base (or own class) B, which must have a virtual
  // destructor; empty when there is no factory or B is not this type or a registered base.
  template <class B>
  std::unique_ptr<B> CreateAs() const {
    static_assert(std::has_virtual_destructor_v<B> || std::is_final_v<B>,
                  "CreateAs<B> deletes through B*: B needs a virtual destructor");
    Instance made = Create();
    if (!made) return nullptr;
    void* asBase = UpcastTo(made.get(), typeid(B));
    if (asBase == nullptr) return nullptr;
    made.release();
    return std::unique_ptr<B>(static_cast<B*>(asBase));
  }

  // Fields and properties declared by this class only, in declaration order.
  std::span<const std::unique_ptr<FieldInfo>> DeclaredFields() const { return fields_; }
  std::span<const std::unique_ptr<MethodInfo>> DeclaredMethods() const { return methods_; }

  // Fields and properties of this type and its bases: base members first, each class in
  // declaration order. Pointers passed to the entries point to objects of this type.
  std::span<const BoundField> Members() const;
  // A stored field (not a property) by name, most-derived first; none when absent.
  const BoundField* FindField(std::string_view name, BindingFlags flags = kPublicMembers) const;
  // A property by name; none when absent.
  const BoundField* FindProperty(std::string_view name, BindingFlags flags = kPublicMembers) const;
  // A field or property by name; none when absent.
  const BoundField* FindMember(std::string_view name, BindingFlags flags = kPublicMembers) const;

  // A method by name (most-derived first, then declaration order) with `arity` parameters (any
  // arity by default); none when absent.
  const BoundMethod* FindMethod(std::string_view name, BindingFlags flags = kAllMembers,
                                std::size_t arity = kAnyArity) const;
  // The method that a call with `args` reaches: the first of that name and argument count whose
  // parameters accept the arguments, or, when none accepts them, the first of that count.
  const BoundMethod* ResolveMethod(std::string_view name, BindingFlags flags, Args args) const;
  bool HasMethod(std::string_view name, BindingFlags flags = kAllMembers) const {
    return FindMethod(name, flags) != nullptr;
  }
  // Calls the method that `args` resolve to on `object` (an object of this type). Throws
  // ReflectionError when there is none; failures of the method propagate.
  Value Invoke(void* object, std::string_view name, Args args = {}, BindingFlags flags = kAllMembers) const {
    const BoundMethod* method = ResolveMethod(name, flags, args);
    if (method == nullptr) ThrowNoMethod(name, args.size());
    return method->Invoke(object, args);
  }

  // The first declaration record of type A on this type, or, when `inherit`, on its nearest
  // base that has one; none when absent.
  template <class A>
  const A* GetAttribute(bool inherit = true) const {
    for (const Type* t = this; t != nullptr; t = inherit ? t->BaseType() : nullptr) {
      for (const std::any& a : t->attributes_) {
        if (const A* found = std::any_cast<A>(&a)) return found;
      }
    }
    return nullptr;
  }
  // Every record of type A: this type's first, then its bases', each in declaration order.
  template <class A>
  std::vector<const A*> GetAttributes(bool inherit = true) const {
    std::vector<const A*> all;
    for (const Type* t = this; t != nullptr; t = inherit ? t->BaseType() : nullptr) {
      for (const std::any& a : t->attributes_) {
        if (const A* found = std::any_cast<A>(&a)) all.push_back(found);
      }
    }
    return all;
  }

  // The pointer held by `v` when it holds a T* or const T* of this type T; null otherwise.
  void* PointerIn(const Value& v) const { return pointerIn_ != nullptr ? pointerIn_(v) : nullptr; }

  // Serialization callbacks found on the class (OnBeforeSerialize / OnAfterDeserialize).
  void BeforeSerialize(void* object) const {
    if (beforeSerialize_ != nullptr) beforeSerialize_(object);
  }
  void AfterDeserialize(void* object) const {
    if (afterDeserialize_ != nullptr) afterDeserialize_(object);
  }

 private:
  friend class TypeRegistry;
  template <class T>
  friend class TypeBuilder;

  // Methods of one name: most-derived first, then declaration order. The first sits in the
  // table's entry itself; most names have only that one.
  struct MethodSet {
    BoundMethod first;
    std::vector<BoundMethod> rest;
  };
  struct Lookup {
    detail::NameTable<std::vector<BoundField>> members;
    detail::NameTable<MethodSet> methods;
    std::vector<BoundField> ordered;
  };

  Type(TypeRegistry& registry, const std::uint64_t& generation, std::type_index id)
      : registry_(&registry), generation_(&generation), id_(id) {}
  void Reset(std::string name);
  const Lookup& Cache() const {
    if (cache_ == nullptr || cacheGeneration_ != *generation_) BuildCache();
    return *cache_;
  }
  void BuildCache() const;
  [[noreturn]] void ThrowNoMethod(std::string_view name, std::size_t argumentCount) const;
  const BoundField* FindMemberOfKind(std::string_view name, BindingFlags flags, int kind) const;

  TypeRegistry* registry_;
  const std::uint64_t* generation_;  // the registry's; read on every lookup
  std::type_index id_;
  std::string name_;
  std::type_index baseId_ = typeid(void);
  Upcast toBase_ = nullptr;
  void* (*create_)() = nullptr;
  void (*destroy_)(void*) = nullptr;
  void (*beforeSerialize_)(void*) = nullptr;
  void (*afterDeserialize_)(void*) = nullptr;
  void* (*pointerIn_)(const Value&) = nullptr;
  std::vector<std::unique_ptr<FieldInfo>> fields_;
  std::vector<std::unique_ptr<MethodInfo>> methods_;
  std::vector<std::any> attributes_;

  mutable std::uint64_t cacheGeneration_ = 0;
  mutable std::unique_ptr<Lookup> cache_;
  // Caches replaced by a rebuild stay alive until the type is registered again, so entries and
  // spans handed out earlier survive registrations of other types (a Serialization<T> registers
  // on first construction, possibly while a caller walks Members()).
  mutable std::vector<std::unique_ptr<Lookup>> retired_;
  mutable std::uint64_t baseGeneration_ = 0;
  mutable const Type* base_ = nullptr;
};

}  // namespace crisp::platform
