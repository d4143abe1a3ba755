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

  static NotifyMessage* Create(std::string_view name);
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

class NotifyMessageGenericT1 : public NotifyMessage {
 public:
  static NotifyMessageGenericT1* Create(std::string_view name, NotifyArg args1);
  void Dispose() override;
  const NotifyArg& arg1() const { return arg1_; }

 protected:
  NotifyArg arg1_;
};

class NotifyMessageGenericT1T2 : public NotifyMessage {
 public:
  static NotifyMessageGenericT1T2* Create(std::string_view name, NotifyArg args1, NotifyArg args2);
  void Dispose() override;
  const NotifyArg& arg1() const { return arg1_; }
  const NotifyArg& arg2() const { return arg2_; }

 protected:
  NotifyArg arg1_;
  NotifyArg arg2_;
};

class NotifyMessageGenericT1T2T3 : public NotifyMessage {
 public:
  static NotifyMessageGenericT1T2T3* Create(std::string_view name, NotifyArg args1, NotifyArg args2,
                                            NotifyArg args3);
  void Dispose() override;
  const NotifyArg& arg1() const { return arg1_; }
  const NotifyArg& arg2() const { return arg2_; }
  const NotifyArg& arg3() const { return arg3_; }

 protected:
  NotifyArg arg1_;
  NotifyArg arg2_;
  NotifyArg arg3_;
};

class NotifyMessageGenericT1T2T3T4 : public NotifyMessage {
 public:
  static NotifyMessageGenericT1T2T3T4* Create(std::string_view name, NotifyArg args1, NotifyArg args2,
                                              NotifyArg args3, NotifyArg args4);
  void Dispose() override;
  const NotifyArg& arg1() const { return arg1_; }
  const NotifyArg& arg2() const { return arg2_; }
  const NotifyArg& arg3() const { return arg3_; }
  const NotifyArg& arg4() const { return arg4_; }

 protected:
  NotifyArg arg1_;
  NotifyArg arg2_;
  NotifyArg arg3_;
  NotifyArg arg4_;
};

class NotifyMessageGenericT1T2T3T4T5 : public NotifyMessage {
 public:
  static NotifyMessageGenericT1T2T3T4T5* Create(std::string_view name, NotifyArg args1, NotifyArg args2,
                                                NotifyArg args3, NotifyArg args4, NotifyArg args5);
  void Dispose() override;
  const NotifyArg& arg1() const { return arg1_; }
  const NotifyArg& arg2() const { return arg2_; }
  const NotifyArg& arg3() const { return arg3_; }
  const NotifyArg& arg4() const { return arg4_; }
  const NotifyArg& arg5() const { return arg5_; }

 protected:
  NotifyArg arg1_;
  NotifyArg arg2_;
  NotifyArg arg3_;
  NotifyArg arg4_;
  NotifyArg arg5_;
};

template <typename T1>
class NotifyMessageT1 : public NotifyMessage {
 public:
  static NotifyMessageT1* Create(std::string_view name, T1 arg1) {
    auto* record = RecordPool<NotifyMessageT1>::Take();
    record->SetName(name);
    record->arg1_ = std::move(arg1);
    return record;
  }
  void Dispose() override { RecordPool<NotifyMessageT1>::Return(this); }
  const T1& arg1() const { return arg1_; }

 protected:
  T1 arg1_{};
};

template <typename T1, typename T2>
class NotifyMessageT1T2 : public NotifyMessage {
 public:
  static NotifyMessageT1T2* Create(std::string_view name, T1 arg1, T2 arg2) {
    auto* record = RecordPool<NotifyMessageT1T2>::Take();
    record->SetName(name);
    record->arg1_ = std::move(arg1);
    record->arg2_ = std::move(arg2);
    return record;
  }
  void Dispose() override { RecordPool<NotifyMessageT1T2>::Return(this); }
  const T1& arg1() const { return arg1_; }
  const T2& arg2() const { return arg2_; }

 protected:
  T1 arg1_{};
  T2 arg2_{};
};

template <typename T1, typename T2, typename T3>
class NotifyMessageT1T2T3 : public NotifyMessage {
 public:
  static NotifyMessageT1T2T3* Create(std::string_view name, T1 arg1, T2 arg2, T3 arg3) {
    auto* record = RecordPool<NotifyMessageT1T2T3>::Take();
    record->SetName(name);
    record->arg1_ = std::move(arg1);
    record->arg2_ = std::move(arg2);
    record->arg3_ = std::move(arg3);
    return record;
  }
  void Dispose() override { RecordPool<NotifyMessageT1T2T3>::Return(this); }
  const T1& arg1() const { return arg1_; }
  const T2& arg2() const { return arg2_; }
  const T3& arg3() const { return arg3_; }

 protected:
  T1 arg1_{};
  T2 arg2_{};
  T3 arg3_{};
};


// ---- Create: inline, so publishing does not pay a call into the library for it ----

inline NotifyMessage* NotifyMessage::Create(std::string_view name) {
  NotifyMessage* record = RecordPool<NotifyMessage>::Take();
  record->SetName(name);
  return record;
}

inline NotifyMessageGenericT1* NotifyMessageGenericT1::Create(std::string_view name, NotifyArg args1) {
  auto* record = RecordPool<NotifyMessageGenericT1>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  return record;
}

inline NotifyMessageGenericT1T2* NotifyMessageGenericT1T2::Create(std::string_view name, NotifyArg args1, NotifyArg args2) {
  auto* record = RecordPool<NotifyMessageGenericT1T2>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  return record;
}

inline NotifyMessageGenericT1T2T3* NotifyMessageGenericT1T2T3::Create(std::string_view name, NotifyArg args1,
                                                               NotifyArg args2, NotifyArg args3) {
  auto* record = RecordPool<NotifyMessageGenericT1T2T3>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  record->arg3_ = std::move(args3);
  return record;
}

inline NotifyMessageGenericT1T2T3T4* NotifyMessageGenericT1T2T3T4::Create(std::string_view name, NotifyArg args1,
                                                                   NotifyArg args2, NotifyArg args3,
                                                                   NotifyArg args4) {
  auto* record = RecordPool<NotifyMessageGenericT1T2T3T4>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  record->arg3_ = std::move(args3);
  record->arg4_ = std::move(args4);
  return record;
}

inline NotifyMessageGenericT1T2T3T4T5* NotifyMessageGenericT1T2T3T4T5::Create(std::string_view name, NotifyArg args1,
                                                                       NotifyArg args2, NotifyArg args3,
                                                                       NotifyArg args4, NotifyArg args5) {
  auto* record = RecordPool<NotifyMessageGenericT1T2T3T4T5>::Take();
  record->SetName(name);
  record->arg1_ = std::move(args1);
  record->arg2_ = std::move(args2);
  record->arg3_ = std::move(args3);
  record->arg4_ = std::move(args4);
  record->arg5_ = std::move(args5);
  return record;
}

}  // namespace crisp
