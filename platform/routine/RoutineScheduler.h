// Runs the routines of one engine: which routine waits for what, and when it resumes.
//
// Main thread only. The engine calls BeginFrame at the start of a frame, RunFrameWaits after
// Update and RunEndOfFrame after rendering; between frames, while its loop waits on the network,
// ResumeCompletedOperations. A routine stopped while it is running (it stops itself, or destroys
// its owner) is freed as soon as it next suspends. Steady state (routines waiting and resuming)
// allocates nothing; starting one allocates its frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"

namespace crisp::platform {

class MonoBehaviour;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  // Frees every remaining routine frame without resuming it.
  ~RoutineScheduler();

  // Takes the routine, runs its first step and returns its handle (empty for an empty routine).
  Coroutine Start(MonoBehaviour* owner, Routine routine);
  void Stop(Coroutine handle);
  void StopAll(MonoBehaviour* owner);
  // Running or waiting (false once it ended or was stopped).
  bool IsRunning(Coroutine handle) const;
  int CountOwnedBy(const MonoBehaviour* owner) const;
  int activeCount() const { return active_; }

  void BeginFrame(std::int32_t frame);
  void RunFrameWaits();
  void RunEndOfFrame();
  // Between frames: resumes the routines whose awaited async operation has completed meanwhile
  // (asked through hasCompleted, so nothing is polled); the others keep waiting. Returns how many
  // resumed. Does nothing while a pass over the waits is running.
  int ResumeCompletedOperations();

  // Called by the awaiters of Routine.h.
  void WaitNextFrame(std::uint32_t slot) { Enqueue(nextFrame_, slot, Wait::NextFrame); }
  void WaitEndOfFrame(std::uint32_t slot) { Enqueue(endOfFrame_, slot, Wait::EndOfFrame); }
  void WaitSeconds(std::uint32_t slot, float seconds, bool realtime);
  void WaitCustom(std::uint32_t slot, CustomYieldInstruction* wait);
  void WaitAsync(std::uint32_t slot, AsyncOperation* operation);
  // False when `target` already ended: the waiter then carries on without suspending.
  bool WaitRoutine(std::uint32_t slot, Coroutine target);
  MonoBehaviour* OwnerOf(std::uint32_t slot) const { return slots_[slot].owner; }
  // The owner of a running routine; null when it ended or has none.
  MonoBehaviour* OwnerOf(Coroutine handle) const { return IsRunning(handle) ? slots_[handle.slot_].owner : nullptr; }

 private:
  enum class Wait : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Custom, Async, Routine, Ended };

  // One cache line per slot: resuming a routine touches its slot and its frame, nothing else.
  struct alignas(64) Slot {
    Routine::Handle handle;
    MonoBehaviour* owner = nullptr;
    std::uint32_t generation = 0;
    std::int32_t waitFrame = 0;  // frame in which the current wait began
    Wait wait = Wait::None;
    bool inUse = false;
    bool running = false;
    bool stopRequested = false;
    std::uint32_t target = Coroutine::kNone;  // routine awaited
    double until = 0;
    union {  // what a custom or an async wait waits for (the wait says which)
      CustomYieldInstruction* custom = nullptr;
      AsyncOperation* operation;
    };
    std::uint32_t firstWaiter = Coroutine::kNone;  // routines awaiting this one
    std::uint32_t nextWaiter = Coroutine::kNone;
    std::uint32_t ownerPrev = Coroutine::kNone;
    std::uint32_t ownerNext = Coroutine::kNone;
  };
  static_assert(sizeof(Slot) == 64);
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
  };

  // Slots in fixed chunks: they stay in place while routines start routines, and indexing is a
  // shift and a mask.
  class SlotStore {
   public:
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunk = 1u << kChunkBits;
    Slot& operator[](std::uint32_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const Slot& operator[](std::uint32_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    std::uint32_t size() const { return size_; }
    std::uint32_t Grow() {
      if ((size_ & (kChunk - 1)) == 0) chunks_.push_back(std::make_unique<Slot[]>(kChunk));
      return size_++;
    }

   private:
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t size_ = 0;
  };

  std::uint32_t Allocate(MonoBehaviour* owner, Routine::Handle handle);
  void Resume(std::uint32_t slot);
  // Resume inside a pass that already holds the engine's busy scope.
  void ResumeInPass(std::uint32_t slot);
  void Finish(std::uint32_t slot);  // frees the frame, wakes waiters
  void Enqueue(std::vector<Entry>& list, std::uint32_t index, Wait wait) {
    Slot& s = slots_[index];
    s.wait = wait;
    s.waitFrame = frame_;
    list.push_back({index, s.generation});
  }
  bool Current(const Entry& e, Wait wait) const {
    const Slot& s = slots_[e.slot];
    return s.inUse && s.generation == e.generation && s.wait == wait && !s.running && !s.stopRequested;
  }
  // The entry of polled_ still stands for the routine's current polled wait (stale otherwise).
  bool StillPolled(const Entry& e) const;
  bool Ready(const Slot& s) const;
  void UnlinkOwner(std::uint32_t slot);
  void UnlinkWaiter(std::uint32_t slot);

  SlotStore slots_;
  std::vector<std::uint32_t> free_;
  std::vector<Entry> nextFrame_, dueNextFrame_;
  std::vector<Entry> endOfFrame_, dueEndOfFrame_;
  std::vector<Entry> polled_, polling_;
  std::int32_t frame_ = -1;  // no frame begun yet
  bool walkingPolled_ = false;  // a pass over polled_ is running
  int active_ = 0;
};

inline void Routine::NextFrameAwaiter::await_suspend(std::coroutine_handle<>) const {
  promise->scheduler->WaitNextFrame(promise->slot);
}

inline void Routine::EndOfFrameAwaiter::await_suspend(std::coroutine_handle<>) const {
  promise->scheduler->WaitEndOfFrame(promise->slot);
}

}  // namespace crisp::platform
