// Resumable routines on C++20 coroutines.
//
//   Routine Blink(Image* image) {
//     for (;;) { image->Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   Coroutine handle = behaviour->StartCoroutine(Blink(image));
//
// A Routine is the not-yet-started body; StartCoroutine hands it to the engine's scheduler, runs
// its first step inside the call and returns a Coroutine handle. Inside a routine you may
// co_await the waits of Waits.h, an AsyncOperation (reference or shared_ptr), a Routine (started
// on the same owner and run to its end) or a Coroutine handle (resumes when that routine ends,
// finished or stopped). Routines run on the main thread and interleave only at their waits.
// A failure escaping a routine goes to the exception log and ends that routine.
// Lifetime: a routine's frame is freed when it ends, is stopped, or its owner is destroyed; its
// locals are destroyed then. References it captured must stay valid until then.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/routine/AsyncOperation.h"
#include "platform/routine/Waits.h"

namespace crisp::platform {

class RoutineScheduler;

// Handle of a started routine. Empty when the start was refused. Stays harmless after the
// routine ended (stopping it does nothing, awaiting it resumes at once).
class Coroutine {
 public:
  Coroutine() = default;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  bool valid() const { return slot_ != kNone; }
  explicit operator bool() const { return valid(); }
  friend bool operator==(const Coroutine&, const Coroutine&) = default;

 private:
  friend class RoutineScheduler;
  Coroutine(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  std::uint32_t slot_ = kNone;
  std::uint32_t generation_ = 0;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Suspends the awaiting routine after registering one wait with the scheduler.
  struct Awaiter {
    promise_type* promise;
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
  };
  // The frame waits are inline: they are the hot path of every per-frame routine.
  struct NextFrameAwaiter : Awaiter {
    inline void await_suspend(std::coroutine_handle<>) const;
  };
  struct EndOfFrameAwaiter : Awaiter {
    inline void await_suspend(std::coroutine_handle<>) const;
  };
  struct SecondsAwaiter : Awaiter {
    float seconds;
    bool realtime;
    void await_suspend(std::coroutine_handle<>) const;
  };
  struct CustomAwaiter : Awaiter {
    CustomYieldInstruction* wait;
    std::shared_ptr<void> keepAlive;
    void await_suspend(std::coroutine_handle<>) const;
  };
  struct AsyncAwaiter : Awaiter {
    AsyncOperation* operation;
    std::shared_ptr<void> keepAlive;
    void await_suspend(std::coroutine_handle<>) const;
  };
  struct CoroutineAwaiter : Awaiter {
    Coroutine target;
    bool await_suspend(std::coroutine_handle<>) const;
  };
  struct NestedAwaiter : Awaiter {
    Handle nested;
    bool await_suspend(std::coroutine_handle<>);
    ~NestedAwaiter();
  };

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = Coroutine::kNone;
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }

    NextFrameAwaiter await_transform(WaitForNextFrame) { return {{this}}; }
    NextFrameAwaiter await_transform(std::nullptr_t) { return {{this}}; }
    EndOfFrameAwaiter await_transform(const WaitForEndOfFrame&) { return {{this}}; }
    SecondsAwaiter await_transform(WaitForSeconds w) { return {{this}, w.seconds, false}; }
    SecondsAwaiter await_transform(WaitForSecondsRealtime w) { return {{this}, w.seconds, true}; }
    CustomAwaiter await_transform(CustomYieldInstruction& w) { return {{this}, &w, nullptr}; }
    CustomAwaiter await_transform(CustomYieldInstruction&& w) { return {{this}, &w, nullptr}; }
    AsyncAwaiter await_transform(AsyncOperation& op) { return {{this}, &op, nullptr}; }
    template <class T>
      requires std::is_base_of_v<CustomYieldInstruction, T>
    CustomAwaiter await_transform(std::shared_ptr<T> w) {
      CustomYieldInstruction* raw = w.get();
      return {{this}, raw, std::move(w)};
    }
    template <class T>
      requires std::is_base_of_v<AsyncOperation, T>
    AsyncAwaiter await_transform(std::shared_ptr<T> op) {
      AsyncOperation* raw = op.get();
      return {{this}, raw, std::move(op)};
    }
    CoroutineAwaiter await_transform(Coroutine target) { return {{this}, target}; }
    NestedAwaiter await_transform(Routine&& nested) { return {{this}, nested.Release()}; }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine that was never started is freed here without running.
  ~Routine();

  // Gives up ownership of the frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace crisp::platform

// The scheduler defines the inline frame waits.
#include "platform/routine/RoutineScheduler.h"
