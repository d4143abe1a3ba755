// The methods a view class offers to dispatch by name, each under one role: view events (raised
// by widgets and climbing the hierarchy), notifications (delivered to a window's components by
// message name), open methods and close methods of a window. A name reaches only a method
// registered under that role on the receiver's class or one of its registered bases; nothing
// else of the class is ever callable by name. Names come from templates and from host texts, so
// this table is the whole of what they can reach.
//
//   ViewHandlers<WinMsgError>().Base<ViewWindow>()
//       .Event<&WinMsgError::OnButtonClickSure>("OnButtonClickSure")
//       .Notification<&WinLoading::MsgOnStartLoading>("MsgOnStartLoading");
//
// Registration runs at start-up (the module's RegisterTypes); lookups are one hash lookup per
// class climbed, cached per class. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/Value.h"

namespace crisp {

enum class HandlerRole : std::uint8_t { Event, Notification, OpenMethod, CloseMethod };

// One registered handler: calls the method on a component of the registered class with
// type-erased arguments (converted as the reflection registry converts them).
struct ViewHandler {
  using Invoker = platform::Value (*)(platform::Component* receiver, platform::Args args);
  Invoker invoke = nullptr;
  std::size_t arity = 0;
};

class ViewHandlerRegistry {
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using Table = std::unordered_map<std::string, ViewHandler, NameHash, std::equal_to<>>;
  static constexpr int kRoles = 4;

 public:
  // Every handler of one class, its registered bases' included (the class's own first).
  struct ClassHandlers {
    std::uint64_t generation = 0;
    Table roles[kRoles];
    bool empty = true;
    const ViewHandler* Find(HandlerRole role, std::string_view name) const {
      if (empty) return nullptr;
      const Table& table = roles[static_cast<int>(role)];
      auto found = table.find(name);
      return found == table.end() ? nullptr : &found->second;
    }
  };

  static ViewHandlerRegistry& Instance();
  // The handler of `name` under `role` for the dynamic class of `receiver` (own class first, then
  // its registered bases); null when there is none.
  const ViewHandler* Find(const platform::Component* receiver, HandlerRole role, std::string_view name);
  const ViewHandler* Find(std::type_index type, HandlerRole role, std::string_view name) {
    return name.empty() ? nullptr : HandlersOf(type).Find(role, name);
  }
  // The handlers of a class; the reference stays valid for the process, its contents until the
  // next registration (compare `generation` with generation()).
  const ClassHandlers& HandlersOf(std::type_index type);
  std::uint64_t generation() const { return generation_; }
  // The same, without reaching the instance: one load on a hot path.
  static std::uint64_t Generation() { return generation_; }

  void SetBase(std::type_index type, std::type_index base);
  void Add(std::type_index type, HandlerRole role, std::string name, ViewHandler handler);

 private:
  struct ClassEntry {
    std::type_index base = typeid(void);
    Table own[kRoles];
  };

  std::unordered_map<std::type_index, ClassEntry> classes_;
  // Node-based: entries keep their address, so views may cache a pointer to theirs.
  std::unordered_map<std::type_index, ClassHandlers> flattened_;
  static inline std::uint64_t generation_ = 1;
};

template <class T>
class ViewHandlers {
  static_assert(std::is_base_of_v<platform::Component, T>, "handlers live on components");

 public:
  template <class B>
  ViewHandlers& Base() {
    static_assert(std::is_base_of_v<B, T>, "Base<B>: B must be a base of T");
    ViewHandlerRegistry::Instance().SetBase(typeid(T), typeid(B));
    return *this;
  }
  template <auto Fn>
  ViewHandlers& Event(std::string name) { return Add<Fn>(HandlerRole::Event, std::move(name)); }
  template <auto Fn>
  ViewHandlers& Notification(std::string name) { return Add<Fn>(HandlerRole::Notification, std::move(name)); }
  template <auto Fn>
  ViewHandlers& OpenMethod(std::string name) { return Add<Fn>(HandlerRole::OpenMethod, std::move(name)); }
  template <auto Fn>
  ViewHandlers& CloseMethod(std::string name) { return Add<Fn>(HandlerRole::CloseMethod, std::move(name)); }

 private:
  template <auto Fn>
  ViewHandlers& Add(HandlerRole role, std::string name) {
    using Thunk = platform::detail::MethodThunk<T, Fn>;
    ViewHandler handler;
    handler.arity = Thunk::N;
    handler.invoke = [](platform::Component* receiver, platform::Args args) -> platform::Value {
      return Thunk::Invoke(static_cast<void*>(static_cast<T*>(receiver)), args);
    };
    ViewHandlerRegistry::Instance().Add(typeid(T), role, std::move(name), handler);
    return *this;
  }
};

}  // namespace crisp
