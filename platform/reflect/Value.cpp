/*
 * Does the non-template work behind ValueAs: numbers are widened into a Number, class pointers are
 * converted to a registered base, and texts are returned as views. The naming functions describe
 * types for messages; like CastPointer, they consult the TypeRegistry.
 */
#include "platform/reflect/Value.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

namespace detail {

namespace {

// any_cast matches the exact type only, so a mismatch leaves `n` untouched and the next candidate
// can be tried. A short of -3 becomes Signed with i = -3, and a bool true becomes Unsigned with u
// = 1.
template <class T>
bool TryNumber(const Value& v, Number& n) {
  const T* p = std::any_cast<T>(&v);
  if (p == nullptr) return false;
  if constexpr (std::is_floating_point_v<T>) {
    n.kind = Number::Kind::Floating;
    n.f = static_cast<long double>(*p);
  } else if constexpr (std::is_same_v<T, bool> || std::is_unsigned_v<T>) {
    n.kind = Number::Kind::Unsigned;
    n.u = static_cast<std::uint64_t>(*p);
  } else {
    n.kind = Number::Kind::Signed;
    n.i = static_cast<std::int64_t>(*p);
  }
  return true;
}

}  // namespace

// The chain stops at the first match. A value of no listed type keeps kind None, which NumberAs
// turns into nullopt.
Number ReadNumber(const Value& v) {
  Number n;
  // Most frequent first: JSON numbers arrive as int64 / uint64 / double.
  (void)(TryNumber<std::int64_t>(v, n) || TryNumber<int>(v, n) || TryNumber<double>(v, n) ||
         TryNumber<float>(v, n) || TryNumber<std::uint64_t>(v, n) || TryNumber<unsigned>(v, n) ||
         TryNumber<bool>(v, n) || TryNumber<long>(v, n) || TryNumber<unsigned long>(v, n) ||
         TryNumber<long long>(v, n) || TryNumber<unsigned long long>(v, n) || TryNumber<short>(v, n) ||
         TryNumber<unsigned short>(v, n) || TryNumber<char>(v, n) || TryNumber<signed char>(v, n) ||
         TryNumber<unsigned char>(v, n) || TryNumber<long double>(v, n));
  return n;
}

void* CastPointer(const Value& v, std::type_index target, bool& ok) {
  ok = false;
  // Empty values and nullptr convert to a null pointer of any class, so callers must test `ok` and
  // not the returned pointer.
  if (!v.has_value() || v.type() == typeid(std::nullptr_t)) {
    ok = true;
    return nullptr;
  }
  const TypeRegistry& registry = TypeRegistry::Instance();
  // The lookup uses the static pointer type held, so a Base* is refused for Derived even if the
  // object is a Derived.
  const Type* held = registry.FindPointee(v.type());
  if (held == nullptr) return nullptr;
  const Type* wanted = registry.Find(target);
  if (wanted == nullptr || !held->IsSameOrSubclassOf(*wanted)) return nullptr;
  ok = true;
  return held->UpcastTo(held->PointerIn(v), *wanted);
}

// The view borrows its characters, so for a held std::string it must not outlive `v`. Null char
// pointers give nullopt because a string_view cannot be built from null.
std::optional<std::string_view> ReadText(const Value& v) {
  if (const auto* s = std::any_cast<std::string>(&v)) return std::string_view(*s);
  if (const auto* s = std::any_cast<std::string_view>(&v)) return *s;
  if (const auto* s = std::any_cast<const char*>(&v)) return *s ? std::optional<std::string_view>(*s) : std::nullopt;
  if (const auto* s = std::any_cast<char*>(&v)) return *s ? std::optional<std::string_view>(*s) : std::nullopt;
  return std::nullopt;
}

}  // namespace detail

std::string HeldTypeName(const Value& v) { return v.has_value() ? TypeName(v.type()) : "empty"; }

std::string TypeName(std::type_index type) {
  if (const Type* t = TypeRegistry::Instance().Find(type)) return t->Name();
  // T* and const T* both print as "T*", as both map to the same registered class.
  if (const Type* t = TypeRegistry::Instance().FindPointee(type)) return t->Name() + "*";
  if (type == typeid(std::string)) return "std::string";
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
  // mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace crisp::platform
