#pragma once

// The shape of a declared type, as far as reflection users need it without templates: the
// serializer walks records, lists and scalars through it; type tests read the pointee of a
// pointer. One shape exists per C++ type (per loaded module); compare shapes by `type`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace crisp::platform {

enum class ValueKind : std::uint8_t {
  Other,        // anything the serializer does not write (maps, functions, ...)
  Bool,
  SignedInt,
  UnsignedInt,
  Float,        // float, double
  String,       // std::string
  Enum,         // written as its underlying integer; `isSigned`/`size` describe that integer
  Record,       // a class type, serialized through its registration when it has one
  List,         // std::vector<T> (resizable) or std::array<T, N> (fixed)
  Pointer,      // T* to a class; `pointee` names the class
};

struct ValueShape {
  ValueKind kind = ValueKind::Other;
  std::type_index type = typeid(void);
  std::uint8_t size = 0;     // bytes of a number or of an enum's underlying integer
  bool isSigned = false;
  std::type_index pointee = typeid(void);  // Pointer: the class pointed to; Record: the class itself
  // List access (kind == List).
  const ValueShape* element = nullptr;
  std::size_t fixedCount = 0;  // std::array extent; 0 for resizable lists
  std::size_t (*count)(const void* list) = nullptr;
  const void* (*at)(const void* list, std::size_t i) = nullptr;
  void* (*atMutable)(void* list, std::size_t i) = nullptr;
  void (*resize)(void* list, std::size_t n) = nullptr;  // null for fixed lists
};

template <class T>
const ValueShape& ShapeOf();

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::bool_constant<!std::is_same_v<T, bool>> {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
ValueShape MakeShape() {
  ValueShape s;
  s.type = typeid(T);
  if constexpr (std::is_same_v<T, bool>) {
    s.kind = ValueKind::Bool;
    s.size = 1;
  } else if constexpr (std::is_integral_v<T>) {
    s.kind = std::is_signed_v<T> ? ValueKind::SignedInt : ValueKind::UnsignedInt;
    s.size = sizeof(T);
    s.isSigned = std::is_signed_v<T>;
  } else if constexpr (std::is_floating_point_v<T>) {
    s.kind = ValueKind::Float;
    s.size = sizeof(T);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    s.kind = ValueKind::Enum;
    s.size = sizeof(U);
    s.isSigned = std::is_signed_v<U>;
  } else if constexpr (std::is_same_v<T, std::string>) {
    s.kind = ValueKind::String;
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    s.kind = ValueKind::List;
    s.element = &ShapeOf<E>();
    s.count = [](const void* l) { return static_cast<const T*>(l)->size(); };
    s.at = [](const void* l, std::size_t i) -> const void* { return &(*static_cast<const T*>(l))[i]; };
    s.atMutable = [](void* l, std::size_t i) -> void* { return &(*static_cast<T*>(l))[i]; };
    if constexpr (std::is_default_constructible_v<E>) {
      s.resize = [](void* l, std::size_t n) { static_cast<T*>(l)->resize(n); };
    }
  } else if constexpr (IsStdArray<T>::value) {
    using E = typename T::value_type;
    s.kind = ValueKind::List;
    s.element = &ShapeOf<E>();
    s.fixedCount = std::tuple_size_v<T>;
    s.count = [](const void*) { return std::tuple_size_v<T>; };
    s.at = [](const void* l, std::size_t i) -> const void* { return &(*static_cast<const T*>(l))[i]; };
    s.atMutable = [](void* l, std::size_t i) -> void* { return &(*static_cast<T*>(l))[i]; };
  } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>>) {
    s.kind = ValueKind::Pointer;
    s.pointee = typeid(std::remove_cv_t<std::remove_pointer_t<T>>);
  } else if constexpr (std::is_class_v<T>) {
    s.kind = ValueKind::Record;
    s.pointee = typeid(T);
  }
  return s;
}

}  // namespace detail

template <class T>
const ValueShape& ShapeOf() {
  static const ValueShape shape = detail::MakeShape<std::remove_cv_t<T>>();
  return shape;
}

}  // namespace crisp::platform
