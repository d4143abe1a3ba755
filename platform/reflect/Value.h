#pragma once

// Type-erased values: arguments and results of methods invoked by name, field values, user data.
// A `Value` is a std::any; `ValueAs<T>` reads one as T with the conversions a caller expects of
// a scripting boundary: between arithmetic kinds (range-checked), integers to enums, texts to
// std::string, and pointers to registered classes up to their registered bases.

#include <any>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace crisp::platform {

using Value = std::any;
// Arguments of an invocation by name; the callee reads them during the call only.
using Args = std::span<const Value>;

namespace detail {

template <class T>
concept Arithmetic = std::is_arithmetic_v<T>;

// A number read out of a Value, in the widest kind that holds it exactly.
struct Number {
  enum class Kind : std::uint8_t { None, Signed, Unsigned, Floating } kind = Kind::None;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  long double f = 0;
};

// Reads any built-in arithmetic type (bool included) held by `v`.
Number ReadNumber(const Value& v);

// When `v` holds a pointer to a registered class (or nullptr), the pointer adjusted to the
// registered class `target`; `ok` is false when there is no such conversion.
void* CastPointer(const Value& v, std::type_index target, bool& ok);

// When `v` holds a text (std::string, std::string_view, const char*, char*), that text.
std::optional<std::string_view> ReadText(const Value& v);

template <class T>
std::optional<T> NumberAs(const Number& n) {
  using K = Number::Kind;
  if (n.kind == K::None) return std::nullopt;
  if constexpr (std::is_same_v<T, bool>) {
    switch (n.kind) {
      case K::Signed: return n.i != 0;
      case K::Unsigned: return n.u != 0;
      default: return n.f != 0;
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    switch (n.kind) {
      case K::Signed: return static_cast<T>(n.i);
      case K::Unsigned: return static_cast<T>(n.u);
      default:
        // A finite value beyond the target's range has no defined conversion: refuse it.
        if (std::isfinite(n.f) && std::fabs(n.f) > static_cast<long double>(std::numeric_limits<T>::max())) {
          return std::nullopt;
        }
        return static_cast<T>(n.f);
    }
  } else {
    using L = std::numeric_limits<T>;
    switch (n.kind) {
      case K::Signed:
        if constexpr (std::is_signed_v<T>) {
          if (n.i < static_cast<std::int64_t>(L::min()) || n.i > static_cast<std::int64_t>(L::max())) return std::nullopt;
        } else {
          if (n.i < 0 || static_cast<std::uint64_t>(n.i) > static_cast<std::uint64_t>(L::max())) return std::nullopt;
        }
        return static_cast<T>(n.i);
      case K::Unsigned:
        if (n.u > static_cast<std::uint64_t>(L::max())) return std::nullopt;
        return static_cast<T>(n.u);
      default: {
        // Truncates toward zero like a cast, but never into undefined behaviour.
        const long double t = std::trunc(n.f);
        if (!std::isfinite(n.f) || t < static_cast<long double>(L::min()) || t > static_cast<long double>(L::max()))
          return std::nullopt;
        return static_cast<T>(t);
      }
    }
  }
}

}  // namespace detail

// Reads `v` as T: exactly T, or converted as described above; nothing when it cannot.
template <class T>
std::optional<T> ValueAs(const Value& v) {
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else {
    if (const T* exact = std::any_cast<T>(&v)) return *exact;
    if constexpr (std::is_arithmetic_v<T>) {
      return detail::NumberAs<T>(detail::ReadNumber(v));
    } else if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      if (auto u = detail::NumberAs<U>(detail::ReadNumber(v))) return static_cast<T>(*u);
      return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (auto text = detail::ReadText(v)) return std::string(*text);
      return std::nullopt;
    } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>>) {
      using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
      if (auto* mutablePointer = std::any_cast<Pointee*>(&v)) return *mutablePointer;
      bool ok = false;
      void* p = detail::CastPointer(v, typeid(Pointee), ok);
      if (!ok) return std::nullopt;
      return static_cast<T>(p);
    } else {
      return std::nullopt;
    }
  }
}

// True when `v` holds something `ValueAs<T>` accepts.
template <class T>
bool IsConvertible(const Value& v) {
  return ValueAs<T>(v).has_value();
}

// The registered or demangled name of the type held by `v` ("empty" when it holds nothing),
// for error messages.
std::string HeldTypeName(const Value& v);
// The registered name of a type, else its demangled C++ name.
std::string TypeName(std::type_index type);

}  // namespace crisp::platform
