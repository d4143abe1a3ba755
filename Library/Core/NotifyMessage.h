// The pooled message records of the notification bus (SysNotify).
//
// Every record type has a private last-in first-out pool of free records of exactly that type; its
// static Create takes a record from there (or makes one), sets the name and arguments and returns
// it, and Dispose pushes it back. Each instantiation of a typed record template has its own pool.
//
// Ownership and lifetime:
//   - A record handed to SysNotify::Notify belongs to the bus, which disposes it after the last
//     observer has seen it. Observers may read a record only during OnNotify.
//   - Dispose does not clear the name or the arguments; the next Create of the type overwrites them.
//     A disposed record must not be used again (it will be handed out by a later Create).
//   - Records must live on the heap (from Create, or `new`): Dispose keeps them for reuse. The pools
//     live for the whole process.
//   - Records do not own what their arguments point to.
// Main thread only: the pools take no locks.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "Library/Core/RecordPool.h"
#include "platform/reflect/Value.h"

namespace crisp {

// An untyped notification argument: any value, type-tested by the observer (platform::ValueAs).
using NotifyArg = platform::Value;

class NotifyMessage : public PooledRecord {
 public:
  NotifyMessage() = default;
  virtual ~NotifyMessage() = default;
  NotifyMessage(const NotifyMessage&) = delete;
  NotifyMessage& operator=(const NotifyMessage&) = delete;

  [[nodiscard]] static NotifyMessage* Create(std::string_view name);
  // Returns the record to the pool of its own type.
  virtual void Dispose();

  const std::string& name() const { return name_; }

 protected:
  // Writing into the kept string reuses its capacity: a warm record allocates nothing. A record
  // mostly gets back a name of the length it had (the same message again): then the characters are
  // copied in place, inline, without a library call.
  void SetName(std::string_view name) {
    const size_t n = name.size();
    if (n == name_.size()) [[likely]] {
      CopyChars(name_.data(), name.data(), n);
      return;
    }
    name_.assign(name.data(), n);
  }

 private:
  // Copies n characters with a few overlapping fixed-size moves (n <= 32) or memcpy. The source is
  // either apart from the destination or the destination itself (a record renamed to its own
  // name); the loads of each move come before its stores, so both cases are sound.
  static void CopyChars(char* to, const char* from, size_t n) {
    if (n >= 16) {
      if (n > 32) [[unlikely]] {
        std::memmove(to, from, n);
        return;
      }
      Move<16>(to, from);
      Move<16>(to + n - 16, from + n - 16);
    } else if (n >= 8) {
      Move<8>(to, from);
      Move<8>(to + n - 8, from + n - 8);
    } else if (n >= 4) {
      Move<4>(to, from);
      Move<4>(to + n - 4, from + n - 4);
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }
  template <size_t N>
  static void Move(char* to, const char* from) {
    char chunk[N];
    std::memcpy(chunk, from, N);
    std::memcpy(to, chunk, N);
  }

 private:
  std::string name_;
};

// Tells the untyped records (arguments are NotifyArg values) from the typed ones, so that
// NotifyMessageT1<NotifyArg> and NotifyMessageGenericT1 stay two types with two pools.
struct NotifyUntypedArgs;
struct NotifyTypedArgs;

// A record with the arguments `Args`, one pool per instantiation. Known by the aliases below;
// arg1() to arg5() read the arguments there are.
template <typename Family, typename... Args>
class NotifyMessageWith : public NotifyMessage {
 public:
  [[nodiscard]] static NotifyMessageWith* Create(std::string_view name, Args... args) {
    auto* record = RecordPool<NotifyMessageWith>::Take();
    record->SetName(name);
    record->Assign(std::index_sequence_for<Args...>{}, std::move(args)...);
    return record;
  }
  void Dispose() override { RecordPool<NotifyMessageWith>::Return(this); }

  const auto& arg1() const requires(sizeof...(Args) >= 1) { return std::get<0>(args_); }
  const auto& arg2() const requires(sizeof...(Args) >= 2) { return std::get<1>(args_); }
  const auto& arg3() const requires(sizeof...(Args) >= 3) { return std::get<2>(args_); }
  const auto& arg4() const requires(sizeof...(Args) >= 4) { return std::get<3>(args_); }
  const auto& arg5() const requires(sizeof...(Args) >= 5) { return std::get<4>(args_); }

 protected:
  std::tuple<Args...> args_{};

 private:
  // Each argument goes straight into its kept slot (no tuple in between): a warm record reuses
  // what the slot holds.
  template <size_t... I>
  void Assign(std::index_sequence<I...>, Args&&... args) {
    ((std::get<I>(args_) = std::move(args)), ...);
  }
};

using NotifyMessageGenericT1 = NotifyMessageWith<NotifyUntypedArgs, NotifyArg>;
using NotifyMessageGenericT1T2 = NotifyMessageWith<NotifyUntypedArgs, NotifyArg, NotifyArg>;
using NotifyMessageGenericT1T2T3 = NotifyMessageWith<NotifyUntypedArgs, NotifyArg, NotifyArg, NotifyArg>;
using NotifyMessageGenericT1T2T3T4 = NotifyMessageWith<NotifyUntypedArgs, NotifyArg, NotifyArg, NotifyArg, NotifyArg>;
using NotifyMessageGenericT1T2T3T4T5 =
    NotifyMessageWith<NotifyUntypedArgs, NotifyArg, NotifyArg, NotifyArg, NotifyArg, NotifyArg>;

template <typename T1>
using NotifyMessageT1 = NotifyMessageWith<NotifyTypedArgs, T1>;
template <typename T1, typename T2>
using NotifyMessageT1T2 = NotifyMessageWith<NotifyTypedArgs, T1, T2>;
template <typename T1, typename T2, typename T3>
using NotifyMessageT1T2T3 = NotifyMessageWith<NotifyTypedArgs, T1, T2, T3>;

// Inline, so publishing does not pay a call into the library for it.
inline NotifyMessage* NotifyMessage::Create(std::string_view name) {
  NotifyMessage* record = RecordPool<NotifyMessage>::Take();
  record->SetName(name);
  return record;
}

}  // namespace crisp
