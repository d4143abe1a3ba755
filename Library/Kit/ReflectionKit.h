#pragma once

// Finding and calling members by name on objects of registered classes.
//
// Fields and properties: public members only (instance or static), of a declared type that is T
// or derived from T; a missing member or a type mismatch gives none or does nothing, silently.
// Methods: any access level, instance or static (`InstanceBindFlags`), bases included. A failure
// raised inside an invoked method goes to the platform's exception log (the inner failure when
// it wraps one, see std::throw_with_nested) and the call still counts as made.
//
// `target` is any pointer to an object of a registered class (see platform::ObjectRef); it is
// only borrowed for the call. Thread: the main thread. Callbacks and invoked methods may call
// back into the kit; they must not register types while a ForeachField runs.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/reflect/BindingFlags.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/Type.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/Value.h"

namespace crisp {

class ReflectionKit {
 public:
  ReflectionKit() = delete;

  // 60: instance (4) + static (8) + public (16) + non-public (32).
  static constexpr platform::BindingFlags InstanceBindFlags = platform::kAllMembers;

  using FieldCallback = std::function<void(const platform::BoundField& description)>;

  template <class T>
  static std::optional<T> GetField(platform::ObjectRef target, std::string_view name) {
    return Read<T>(target, Find(target, name, false));
  }
  template <class T>
  static void SetField(platform::ObjectRef target, std::string_view name, const T& value) {
    Write<T>(target, Find(target, name, false), value);
  }
  template <class T>
  static std::optional<T> GetProperty(platform::ObjectRef target, std::string_view name) {
    return Read<T>(target, Find(target, name, true));
  }
  template <class T>
  static void SetProperty(platform::ObjectRef target, std::string_view name, const T& value) {
    Write<T>(target, Find(target, name, true), value);
  }

  // Calls `callback` once with each public field (property) of the target's class, base class
  // members first, each class in declaration order.
  static void ForeachField(platform::ObjectRef target, const FieldCallback& callback);
  static void ForeachProperty(platform::ObjectRef target, const FieldCallback& callback);

  static bool HasMethod(platform::ObjectRef target, std::string_view name,
                        platform::BindingFlags flags = InstanceBindFlags);
  // False when there is no such method; otherwise calls it and returns true, also when it failed.
  static bool Invoke(platform::ObjectRef target, std::string_view name, platform::Args args = {},
                     platform::BindingFlags flags = InstanceBindFlags);
  static bool Invoke(platform::ObjectRef target, std::string_view name, std::initializer_list<platform::Value> args,
                     platform::BindingFlags flags = InstanceBindFlags) {
    return Invoke(target, name, platform::Args(args.begin(), args.size()), flags);
  }
  // The method's result; none (empty) when the method is missing, failed or returns nothing.
  static platform::Value Call(platform::ObjectRef target, std::string_view name, platform::Args args = {},
                              platform::BindingFlags flags = InstanceBindFlags);
  static platform::Value Call(platform::ObjectRef target, std::string_view name,
                              std::initializer_list<platform::Value> args,
                              platform::BindingFlags flags = InstanceBindFlags) {
    return Call(target, name, platform::Args(args.begin(), args.size()), flags);
  }

 private:
  static const platform::BoundField* Find(const platform::ObjectRef& target, std::string_view name, bool property);

  template <class T>
  static bool DeclaredAs(const platform::BoundField& field) {
    return platform::TypeRegistry::Instance().IsSameOrDerived(field->FieldType(), typeid(T));
  }

  template <class T>
  static std::optional<T> Read(const platform::ObjectRef& target, const platform::BoundField* field) {
    if (field == nullptr || !DeclaredAs<T>(*field)) return std::nullopt;
    std::optional<T> value = platform::ValueAs<T>(field->Get(target.object));
    if constexpr (std::is_pointer_v<T>) {
      if (value && *value == nullptr) return std::nullopt;
    }
    return value;
  }

  template <class T>
  static void Write(const platform::ObjectRef& target, const platform::BoundField* field, const T& value) {
    if (field == nullptr || !DeclaredAs<T>(*field)) return;
    field->Set(target.object, platform::Value(value));
  }
};

}  // namespace crisp
