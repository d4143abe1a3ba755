#pragma once

// Descriptions of registered members. They are created by the registration builder (Reflect.h),
// owned by their declaring Type, and stay valid until that type is registered again.
//
// Every accessor takes the object as a pointer to the *declaring* class. Lookups through a Type
// (Type::FindField, Type::FindMethod) return bound entries that adjust a pointer to the looked-up
// class for you; prefer those.

#include <any>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/reflect/BindingFlags.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueShape.h"

namespace crisp::platform {

class Type;

// A call by name that cannot be made: wrong argument count, or an argument that does not convert
// to its parameter. Failures raised by the called method itself propagate unchanged.
class ReflectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FieldInfo {
 public:
  using Getter = Value (*)(const void* object);
  using Setter = bool (*)(void* object, const Value& value);
  using Address = void* (*)(void* object);
  using Copier = void (*)(void* to, const void* from);

  const std::string& Name() const { return name_; }
  // The declared type.
  std::type_index FieldType() const { return shape_->type; }
  const ValueShape& Shape() const { return *shape_; }
  const Type& DeclaringType() const { return *declaring_; }
  Visibility Access() const { return visibility_; }
  bool IsPublic() const { return visibility_ == Visibility::Public; }
  bool IsStatic() const { return isStatic_; }
  // A property (getter and optional setter) rather than a stored field.
  bool IsProperty() const { return isProperty_; }
  bool CanRead() const { return getter_ != nullptr; }
  bool CanWrite() const { return setter_ != nullptr; }

  // The value as the declared type; empty when the property has no getter.
  Value Get(const void* object) const { return getter_ ? getter_(object) : Value{}; }
  // Stores `value` converted to the declared type (see ValueAs); false when read-only or when
  // the value does not convert.
  bool Set(void* object, const Value& value) const { return setter_ && setter_(object, value); }
  // Copies the value of this field from one object to another (both of the declaring class)
  // without a detour through Value; false for properties and fields that cannot be assigned.
  bool CopyValue(void* to, const void* from) const {
    if (copier_ == nullptr) return false;
    copier_(to, from);
    return true;
  }
  // The storage of a field (null for properties); static fields ignore `object`.
  void* AddressIn(void* object) const { return address_ ? address_(object) : nullptr; }
  const void* AddressIn(const void* object) const { return AddressIn(const_cast<void*>(object)); }

 private:
  template <class T>
  friend class TypeBuilder;

  std::string name_;
  const ValueShape* shape_ = nullptr;
  const Type* declaring_ = nullptr;
  Visibility visibility_ = Visibility::Public;
  bool isStatic_ = false;
  bool isProperty_ = false;
  Getter getter_ = nullptr;
  Setter setter_ = nullptr;
  Address address_ = nullptr;
  Copier copier_ = nullptr;
};

class MethodInfo {
 public:
  using Invoker = Value (*)(void* object, Args args);
  using Acceptor = bool (*)(Args args);

  const std::string& Name() const { return name_; }
  const Type& DeclaringType() const { return *declaring_; }
  Visibility Access() const { return visibility_; }
  bool IsPublic() const { return visibility_ == Visibility::Public; }
  bool IsStatic() const { return isStatic_; }
  std::size_t Arity() const { return params_.size(); }
  const std::vector<const ValueShape*>& Parameters() const { return params_; }
  // Shape of the result; `void` for methods without one.
  const ValueShape& Result() const { return *result_; }

  // Calls the method; `object` is ignored for static methods. The result is empty for void
  // methods. Throws ReflectionError on a wrong argument count or an argument that does not
  // convert; whatever the method throws propagates.
  Value Invoke(void* object, Args args) const { return invoker_(object, args); }
  // True when `args` has the right count and every argument converts.
  bool Accepts(Args args) const { return acceptor_(args); }

 private:
  friend class Type;
  template <class T>
  friend class TypeBuilder;

  std::string name_;
  const Type* declaring_ = nullptr;
  Visibility visibility_ = Visibility::Public;
  bool isStatic_ = false;
  std::vector<const ValueShape*> params_;
  const ValueShape* result_ = nullptr;
  Invoker invoker_ = nullptr;
  Acceptor acceptor_ = nullptr;
};

}  // namespace crisp::platform
