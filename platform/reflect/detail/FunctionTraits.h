/*
 * Splits function and member pointer types into class, result, parameters and arity at compile
 * time. Two specialisations define these members and the qualified forms inherit them, so const,
 * noexcept and reference qualifiers leave no trace in the result. A type that matches no form
 * reaches the undefined primary template and does not compile.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace crisp::platform::detail {

// What the registration builder needs to know of a member or free function pointer.
template <class F>
struct FunctionTraits;

// Static member functions have this pointer type too, so their class is not known here and Class
// is void.
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Class = void;
  using Result = R;
  using Params = std::tuple<A...>;
  static constexpr bool isStatic = true;
  static constexpr std::size_t arity = sizeof...(A);
};
// noexcept is part of the function type since C++17, so it needs its own match.
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Params = std::tuple<A...>;
  static constexpr bool isStatic = false;
  static constexpr std::size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) &> : FunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const&> : FunctionTraits<R (C::*)(A...)> {};

template <class M>
struct MemberObjectTraits;
template <class C, class F>
struct MemberObjectTraits<F C::*> {
  using Class = C;
  using Type = F;
};

}  // namespace crisp::platform::detail
