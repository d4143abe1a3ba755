/*
 * Turns member pointers given as template arguments into plain functions over void* and Value, and
 * stores them in the Type that the registry keeps for a class. TypeBuilder writes straight into
 * that Type as each chained call runs, so there is no final commit step. A call by name later goes
 * through MethodThunk, which loads the arguments into ArgSlots, checks them, casts the object and
 * calls the member. The stored functions cast void* directly to T*, so the pointer must already be
 * adjusted to T; the bound entries in Type do that through ToDeclaring().
 */
#pragma once

// Registration of a class, one short block next to it, called from its module's RegisterTypes():
//
//   Reflect<Foo>("Foo")
//       .Base<Bar>()
//       .Field<&Foo::count>("count")
//       .Property<&Foo::GetSize, &Foo::SetSize>("size")
//       .Method<&Foo::Run>("Run")
//       .Method<&Foo::Secret>("Secret", Visibility::NonPublic)   // from a static member or friend
//       .Attribute(SomeDeclaration{...});
//
// Members are listed in declaration order; that order is the order of enumeration and of JSON.
// Static fields are registered with a plain pointer (`Field<&Foo::shared>`), static properties
// and methods with plain function pointers. Registering a type again replaces its members.
// A default-constructible, non-abstract class gets a factory; a class with public
// OnBeforeSerialize() / OnAfterDeserialize() gets them as serialization callbacks.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/reflect/Member.h"
#include "platform/reflect/Type.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueShape.h"
#include "platform/reflect/detail/FunctionTraits.h"

namespace crisp::platform {

namespace detail {

// Holds one argument of a call by name, converted to its parameter type P.
template <class P>
class ArgSlot {
 public:
  using D = std::remove_cvref_t<P>;
  static_assert(std::is_copy_constructible_v<D>, "parameters of reflected methods must be copyable");

  // Refers to the caller's value without a copy when it holds exactly D, else converts into own_.
  // The arguments must therefore outlive the slot, and a loaded slot must not be moved or copied,
  // as ptr_ may point into its own own_. On false, ptr_ stays null and Get() must not be called.
  bool Load(const Value& v) {
    if constexpr (std::is_same_v<D, Value>) {
      // A parameter of type Value takes the argument as it is, even an empty one, so it cannot
      // fail to load.
      ptr_ = &v;
      return true;
    } else {
      if (const D* exact = std::any_cast<D>(&v)) {
        ptr_ = exact;
        return true;
      }
      own_ = ValueAs<D>(v);
      if (!own_) return false;
      ptr_ = &*own_;
      return true;
    }
  }

  decltype(auto) Get() {
    // A converted argument already lives in own_ and is handed over directly. An exact match still
    // refers to the caller's value and is copied first, so what the callee writes through a
    // non-const reference does not reach the caller.
    if constexpr (std::is_rvalue_reference_v<P> ||
                  (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)) {
      // The callee may modify or consume the argument: give it a copy of its own.
      if (!own_ || ptr_ != &*own_) own_.emplace(*ptr_);
      if constexpr (std::is_rvalue_reference_v<P>) {
        return std::move(*own_);
      } else {
        return static_cast<D&>(*own_);
      }
    } else {
      // A by-value parameter is copy-constructed from this reference, which leaves the caller's
      // value intact.
      return static_cast<const D&>(*ptr_);
    }
  }

 private:
  const D* ptr_ = nullptr;
  std::optional<D> own_;
};

[[noreturn]] void ThrowArgumentCount(std::size_t expected, std::size_t given);
[[noreturn]] void ThrowArgumentType(std::size_t index, const Value& given, const ValueShape& wanted);
[[noreturn]] void ThrowMissingObject();

// Fn is part of the type, so &Invoke and &Accepts are ordinary function pointers with one
// signature for all methods and need no stored state.
template <class T, auto Fn>
struct MethodThunk {
  using Traits = FunctionTraits<decltype(Fn)>;
  using Params = typename Traits::Params;
  using Result = typename Traits::Result;
  static constexpr std::size_t N = Traits::arity;

  template <std::size_t... I>
  static Value Call(void* object, Args args, std::index_sequence<I...>) {
    // The count is checked before args is indexed, and all arguments are converted before the
    // function runs, so a bad argument never leaves a half-done call.
    if (args.size() != N) ThrowArgumentCount(N, args.size());
    std::tuple<ArgSlot<std::tuple_element_t<I, Params>>...> slots;
    // N means that none failed. The fold below stops at the first slot that does not load: with
    // three parameters and a bad second argument, failed becomes 1 and the third is not converted.
    std::size_t failed = N;
    (void)((std::get<I>(slots).Load(args[I]) || ((failed = I), false)) && ...);
    if (failed != N) ThrowArgumentType(failed, args[failed], *ParamShapes()[failed]);
    if constexpr (Traits::isStatic) {
      (void)object;
      if constexpr (std::is_void_v<Result>) {
        Fn(std::get<I>(slots).Get()...);
        return Value{};
      } else {
        // Dropping the reference makes the Value own a copy: a function returning const
        // std::string& yields a held std::string. The copy is made while the slots still live, so
        // a returned reference to an argument is still valid here.
        return Value(std::remove_cvref_t<Result>(Fn(std::get<I>(slots).Get()...)));
      }
    } else {
      // Checked after the arguments, so a call with both a bad argument and no object reports the
      // argument.
      if (object == nullptr) ThrowMissingObject();
      T* self = static_cast<T*>(object);
      if constexpr (std::is_void_v<Result>) {
        (self->*Fn)(std::get<I>(slots).Get()...);
        return Value{};
      } else {
        return Value(std::remove_cvref_t<Result>((self->*Fn)(std::get<I>(slots).Get()...)));
      }
    }
  }

  static Value Invoke(void* object, Args args) { return Call(object, args, std::make_index_sequence<N>{}); }

  template <std::size_t... I>
  static bool AcceptsAll(Args args, std::index_sequence<I...>) {
    // The count test must come first, since args[I] would otherwise read past the end. With no
    // parameters and no arguments the empty fold gives true.
    return args.size() == N &&
           (IsConvertible<std::remove_cvref_t<std::tuple_element_t<I, Params>>>(args[I]) && ...);
  }
  static bool Accepts(Args args) { return AcceptsAll(args, std::make_index_sequence<N>{}); }

  template <std::size_t... I>
  static std::vector<const ValueShape*> Shapes(std::index_sequence<I...>) {
    return {&ShapeOf<std::remove_cvref_t<std::tuple_element_t<I, Params>>>()...};
  }
  static const std::vector<const ValueShape*>& ParamShapes() {
    static const std::vector<const ValueShape*> shapes = Shapes(std::make_index_sequence<N>{});
    return shapes;
  }
};

template <class R>
const ValueShape& ResultShape() {
  return ShapeOf<std::remove_cvref_t<R>>();
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::string name)
      : registry_(TypeRegistry::Instance()),
        type_(registry_.Declare(typeid(T), typeid(T*), typeid(const T*), std::move(name))) {
    // Both functions are set together, so a type with create_ also has the destroy_ that
    // Type::Create() hands to its Deleter. A class whose default constructor is not public gets no
    // factory.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && std::is_destructible_v<T>) {
      type_.create_ = []() -> void* { return new T(); };
      type_.destroy_ = [](void* p) { delete static_cast<T*>(p); };
    }
    // The match is on the exact pointer type, so a Value holding a pointer to a derived class
    // gives null, as does one holding a null T*.
    type_.pointerIn_ = [](const Value& v) -> void* {
      if (auto* p = std::any_cast<T*>(&v)) return *p;
      if (auto* p = std::any_cast<const T*>(&v)) return const_cast<T*>(*p);
      return nullptr;
    };
    // An inherited public callback is found here too. That matters because Type::BeforeSerialize()
    // runs only the function of the type itself and does not walk to its bases.
    if constexpr (requires(T& t) { t.OnBeforeSerialize(); }) {
      type_.beforeSerialize_ = [](void* p) { static_cast<T*>(p)->OnBeforeSerialize(); };
    }
    if constexpr (requires(T& t) { t.OnAfterDeserialize(); }) {
      type_.afterDeserialize_ = [](void* p) { static_cast<T*>(p)->OnAfterDeserialize(); };
    }
  }

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    type_.baseId_ = typeid(B);
    // The casts apply the offset of B inside T: if B starts 16 bytes into T, 0x1000 becomes
    // 0x1010. There is a single slot, so a second Base<> call replaces the first.
    type_.toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    registry_.Touch();
    return *this;
  }

  // A stored field: `&T::member` (instance) or `&T::staticMember` (static).
  template <auto M>
  TypeBuilder& Field(std::string name, Visibility visibility = Visibility::Public) {
    auto info = NewField(std::move(name), visibility);
    if constexpr (std::is_member_object_pointer_v<decltype(M)>) {
      using F = typename detail::MemberObjectTraits<decltype(M)>::Type;
      info->shape_ = &ShapeOf<F>();
      info->address_ = [](void* o) -> void* {
        return const_cast<void*>(static_cast<const void*>(&(static_cast<T*>(o)->*M)));
      };
      // A Value holds a copy, so a field that cannot be copied, such as a std::unique_ptr, gets no
      // getter but still has its shape and address.
      if constexpr (std::is_copy_constructible_v<F>) {
        info->getter_ = [](const void* o) -> Value { return Value(static_cast<const T*>(o)->*M); };
      }
      if constexpr (!std::is_const_v<F> && std::is_copy_assignable_v<F> && std::is_copy_constructible_v<F>) {
        info->setter_ = [](void* o, const Value& v) {
          // Converts before touching the object, so a value that does not fit leaves the field
          // unchanged.
          std::optional<F> x = ValueAs<F>(v);
          if (!x) return false;
          static_cast<T*>(o)->*M = std::move(*x);
          return true;
        };
      }
      // Assigns field to field without a Value in between, so F need not be copy-constructible as
      // it must be for the setter.
      if constexpr (!std::is_const_v<F> && std::is_copy_assignable_v<F>) {
        info->copier_ = [](void* to, const void* from) {
          static_cast<T*>(to)->*M = static_cast<const T*>(from)->*M;
        };
      }
    } else {
      static_assert(std::is_pointer_v<decltype(M)> && !std::is_function_v<std::remove_pointer_t<decltype(M)>>,
                    "Field<M>: M must be &T::field or &T::staticField");
      using F = std::remove_pointer_t<decltype(M)>;
      // No copier is set below: all objects share the one static value, so there is nothing to
      // copy between two of them.
      info->isStatic_ = true;
      info->shape_ = &ShapeOf<F>();
      info->address_ = [](void*) -> void* { return const_cast<void*>(static_cast<const void*>(M)); };
      if constexpr (std::is_copy_constructible_v<F>) {
        info->getter_ = [](const void*) -> Value { return Value(*M); };
      }
      if constexpr (!std::is_const_v<F> && std::is_copy_assignable_v<F> && std::is_copy_constructible_v<F>) {
        info->setter_ = [](void*, const Value& v) {
          std::optional<F> x = ValueAs<F>(v);
          if (!x) return false;
          *M = std::move(*x);
          return true;
        };
      }
    }
    return Add(std::move(info));
  }

  // A property: a getter (`F Get() const` or static `F Get()`) and optionally a setter
  // (`void Set(F)` or static `void Set(F)`); both instance or both static.
  template <auto Getter, auto Setter = nullptr>
  TypeBuilder& Property(std::string name, Visibility visibility = Visibility::Public) {
    using GT = detail::FunctionTraits<decltype(Getter)>;
    static_assert(GT::arity == 0 && !std::is_void_v<typename GT::Result>, "Property getter takes nothing and returns the value");
    using F = std::remove_cvref_t<typename GT::Result>;
    auto info = NewField(std::move(name), visibility);
    info->isProperty_ = true;
    info->isStatic_ = GT::isStatic;
    // The shape follows the getter's type. The setter converts to its own parameter type P, which
    // may differ.
    info->shape_ = &ShapeOf<F>();
    if constexpr (GT::isStatic) {
      info->getter_ = [](const void*) -> Value { return Value(F(Getter())); };
    } else {
      info->getter_ = [](const void* o) -> Value { return Value(F((static_cast<const T*>(o)->*Getter)())); };
    }
    // Without a setter, setter_ stays unset. A property never gets an address or a copier, since
    // it may have no storage behind it.
    if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
      using ST = detail::FunctionTraits<decltype(Setter)>;
      static_assert(ST::arity == 1 && ST::isStatic == GT::isStatic, "Property setter takes the value, static as the getter");
      using P = std::remove_cvref_t<std::tuple_element_t<0, typename ST::Params>>;
      if constexpr (ST::isStatic) {
        info->setter_ = [](void*, const Value& v) {
          std::optional<P> x = ValueAs<P>(v);
          if (!x) return false;
          Setter(std::move(*x));
          return true;
        };
      } else {
        info->setter_ = [](void* o, const Value& v) {
          std::optional<P> x = ValueAs<P>(v);
          if (!x) return false;
          (static_cast<T*>(o)->*Setter)(std::move(*x));
          return true;
        };
      }
    }
    return Add(std::move(info));
  }

  // A method: `&T::Run` (instance, any constness) or a plain function pointer (static). Several
  // methods may share a name (overloads); calls pick them by argument count, then by whether the
  // arguments convert. Pick one overload of an overloaded C++ name with static_cast.
  template <auto Fn>
  TypeBuilder& Method(std::string name, Visibility visibility = Visibility::Public) {
    using Thunk = detail::MethodThunk<T, Fn>;
    auto info = std::make_unique<MethodInfo>();
    info->name_ = std::move(name);
    info->declaring_ = &type_;
    info->visibility_ = visibility;
    info->isStatic_ = Thunk::Traits::isStatic;
    info->params_ = Thunk::ParamShapes();
    info->result_ = &detail::ResultShape<typename Thunk::Result>();
    info->invoker_ = &Thunk::Invoke;
    info->acceptor_ = &Thunk::Accepts;
    // A repeated name adds an overload and does not replace the earlier one. Order matters: when
    // two overloads of one class both accept the arguments, the one registered first is called.
    type_.methods_.push_back(std::move(info));
    registry_.Touch();
    return *this;
  }

  // A class-level declaration record, read back with Type::GetAttribute<A>().
  template <class A>
  TypeBuilder& Attribute(A record) {
    // Several records of the same type may be added; GetAttribute<A>() returns the first and
    // GetAttributes<A>() all of them.
    type_.attributes_.emplace_back(std::move(record));
    registry_.Touch();
    return *this;
  }

  const Type& Get() const { return type_; }
  operator const Type&() const { return type_; }

 private:
  std::unique_ptr<FieldInfo> NewField(std::string name, Visibility visibility) {
    auto info = std::make_unique<FieldInfo>();
    info->name_ = std::move(name);
    info->declaring_ = &type_;
    info->visibility_ = visibility;
    return info;
  }
  // Fields and properties share this one list, so they are enumerated together in the order of
  // registration.
  TypeBuilder& Add(std::unique_ptr<FieldInfo> info) {
    type_.fields_.push_back(std::move(info));
    registry_.Touch();
    return *this;
  }

  TypeRegistry& registry_;
  Type& type_;
};

// The constructor already declares the type, so the returned builder can be dropped at the end of
// the chain.
template <class T>
TypeBuilder<T> Reflect(std::string name) {
  return TypeBuilder<T>(std::move(name));
}

}  // namespace crisp::platform
