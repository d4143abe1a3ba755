/*
 * Keeps started routines in reusable slots and resumes them when their waits are over. Start
 * allocates a slot and runs the first step; an awaiter then queues the slot through a Wait method,
 * or links it to the routine it awaits. The passes swap a list out before walking it, so waits
 * registered meanwhile land in a fresh one. List entries carry slot and generation and are checked
 * before a resume, so those of stopped routines are skipped, not searched for. Routines that end
 * or are stopped go through Finish, which frees the frame and wakes the waiters.
 */
#include "platform/routine/RoutineScheduler.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {
constexpr std::uint32_t kNone = UINT32_MAX;
}

RoutineScheduler::~RoutineScheduler() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.inUse) continue;
    if (s.owner) s.owner->firstRoutine_ = kNone;
    if (s.handle) s.handle.destroy();
    s = Slot{};
  }
}

// Defined first, inline: it is the body of every per-frame resume.
inline void RoutineScheduler::ResumeInPass(std::uint32_t index) {
  // Slots never move (fixed chunks), so the reference outlives routines started inside.
  Slot& s = slots_[index];
  // Cleared before resuming, since the awaiters record the next wait from inside resume().
  s.wait = Wait::None;
  s.running = true;
  s.handle.resume();
  s.running = false;
  // A stop requested during the step was only noted by Finish; it is carried out here, once
  // running is false.
  if (s.handle.done() || s.stopRequested) [[unlikely]] Finish(index);
}

std::uint32_t RoutineScheduler::Allocate(MonoBehaviour* owner, Routine::Handle handle) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = slots_.Grow();
  }
  Slot& s = slots_[index];
  // The generation survives the reset, so handles to an earlier routine in this slot still do not
  // match.
  const std::uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.handle = handle;
  s.owner = owner;
  s.inUse = true;
  if (owner) {
    // Linked in at the head of the owner's list, newest routine first.
    s.ownerNext = owner->firstRoutine_;
    if (s.ownerNext != kNone) slots_[s.ownerNext].ownerPrev = index;
    owner->firstRoutine_ = index;
  }
  handle.promise().scheduler = this;
  handle.promise().slot = index;
  ++active_;
  return index;
}

Coroutine RoutineScheduler::Start(MonoBehaviour* owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  const std::uint32_t index = Allocate(owner, handle);
  // Taken before the first step, because the routine may end in it and Finish then raises the
  // generation.
  const Coroutine result(index, slots_[index].generation);
  Resume(index);
  return result;
}

void RoutineScheduler::Resume(std::uint32_t index) {
  Engine::BusyScope busy;
  ResumeInPass(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
  Slot& s = slots_[index];
  // A frame cannot be destroyed while it executes, so a running routine is only marked;
  // ResumeInPass calls Finish again when it suspends.
  if (s.running) {
    s.stopRequested = true;
    return;
  }
  if (std::exception_ptr failure = s.handle.promise().failure) {
    s.handle.promise().failure = nullptr;
    Debug::LogException(failure, s.owner);
  }
  // Leaves its target's waiter list, so that the target does not later resume a freed frame.
  UnlinkWaiter(index);
  UnlinkOwner(index);
  s.handle.destroy();
  s.handle = {};
  s.wait = Wait::Ended;
  --active_;
  // Waiters resume before the slot is reused, so a handle to this routine reads "ended" meanwhile.
  while (slots_[index].firstWaiter != kNone) {
    const std::uint32_t waiter = slots_[index].firstWaiter;
    // Unlinked before the resume, as the waiter may await another routine at once and reuse
    // nextWaiter.
    slots_[index].firstWaiter = slots_[waiter].nextWaiter;
    slots_[waiter].nextWaiter = kNone;
    slots_[waiter].target = kNone;
    // A waiter being stopped together with this routine (StopAll) ends instead of resuming.
    if (slots_[waiter].stopRequested && !slots_[waiter].running) continue;
    Resume(waiter);
  }
  Slot& done = slots_[index];
  done.inUse = false;
  // Old handles stop matching here: Coroutine(5, 2) no longer fits once slot 5 holds generation 3.
  ++done.generation;
  free_.push_back(index);
}

void RoutineScheduler::UnlinkOwner(std::uint32_t index) {
  Slot& s = slots_[index];
  if (!s.owner) return;
  if (s.ownerPrev != kNone) {
    slots_[s.ownerPrev].ownerNext = s.ownerNext;
  } else {
    s.owner->firstRoutine_ = s.ownerNext;
  }
  if (s.ownerNext != kNone) slots_[s.ownerNext].ownerPrev = s.ownerPrev;
  s.owner = nullptr;
  s.ownerPrev = s.ownerNext = kNone;
}

void RoutineScheduler::UnlinkWaiter(std::uint32_t index) {
  Slot& s = slots_[index];
  if (s.wait != Wait::Routine || s.target == kNone) return;
  // Walks pointers to the links, so removing the first waiter and removing a later one are the
  // same assignment.
  std::uint32_t* link = &slots_[s.target].firstWaiter;
  while (*link != kNone && *link != index) link = &slots_[*link].nextWaiter;
  if (*link == index) *link = s.nextWaiter;
  s.nextWaiter = kNone;
  s.target = kNone;
}

void RoutineScheduler::Stop(Coroutine handle) {
  if (!IsRunning(handle)) return;
  Finish(handle.slot_);
}

void RoutineScheduler::StopAll(MonoBehaviour* owner) {
  // Most behaviours that go away own no routine: nothing to collect, nothing allocated.
  if (!owner || owner->firstRoutine_ == kNone) return;
  // Detach every routine from the owner first (the owner may be going away) and mark them all as
  // stopping, so that one of them ending does not resume another of them: a resumed routine could
  // start, end or free routines while this list is being walked.
  std::vector<Entry> owned;
  for (std::uint32_t index = owner->firstRoutine_; index != kNone; index = slots_[index].ownerNext) {
    owned.push_back({index, slots_[index].generation});
  }
  owner->firstRoutine_ = kNone;
  for (const Entry& e : owned) {
    Slot& s = slots_[e.slot];
    s.owner = nullptr;
    s.ownerPrev = s.ownerNext = kNone;
    if (!s.running) s.stopRequested = true;
  }
  for (const Entry& e : owned) {
    const Slot& s = slots_[e.slot];
    if (s.inUse && s.generation == e.generation && s.wait != Wait::Ended) Finish(e.slot);
  }
}

bool RoutineScheduler::IsRunning(Coroutine handle) const {
  if (!handle.valid() || handle.slot_ >= slots_.size()) return false;
  const Slot& s = slots_[handle.slot_];
  // Wait::Ended covers the stretch of Finish where the frame is gone but the generation has not
  // yet changed.
  return s.inUse && s.generation == handle.generation_ && s.wait != Wait::Ended && !s.stopRequested;
}

int RoutineScheduler::CountOwnedBy(const MonoBehaviour* owner) const {
  int count = 0;
  // Routines marked as stopping stay linked until they are freed, so they are left out of the
  // count.
  for (std::uint32_t i = owner->firstRoutine_; i != kNone; i = slots_[i].ownerNext)
    if (!slots_[i].stopRequested) ++count;
  return count;
}

void RoutineScheduler::WaitSeconds(std::uint32_t index, float seconds, bool realtime) {
  Enqueue(polled_, index, realtime ? Wait::RealSeconds : Wait::Seconds);
  // A deadline, not a countdown: 0.5 seconds asked for at 12.0 gives 12.5.
  slots_[index].until = (realtime ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble()) + double(seconds);
}

void RoutineScheduler::WaitCustom(std::uint32_t index, CustomYieldInstruction* wait) {
  Enqueue(polled_, index, Wait::Custom);
  slots_[index].custom = wait;
}

void RoutineScheduler::WaitAsync(std::uint32_t index, AsyncOperation* operation) {
  Enqueue(polled_, index, Wait::Async);
  slots_[index].operation = operation;
}

bool RoutineScheduler::WaitRoutine(std::uint32_t index, Coroutine target) {
  // A routine awaiting itself would never be woken, so that is refused like an ended target.
  if (!IsRunning(target) || target.slot_ == index) return false;
  Slot& s = slots_[index];
  s.wait = Wait::Routine;
  s.target = target.slot_;
  // Added at the head, so the latest waiter is the first that Finish resumes.
  s.nextWaiter = slots_[target.slot_].firstWaiter;
  slots_[target.slot_].firstWaiter = index;
  return true;
}

void RoutineScheduler::BeginFrame(std::int32_t frame) {
  frame_ = frame;
  dueNextFrame_.clear();
  // A wait registered during frame 10 moves to the due list when frame 11 begins; one registered
  // after this swap waits for the next.
  dueNextFrame_.swap(nextFrame_);
}

bool RoutineScheduler::StillPolled(const Entry& e) const {
  const Slot& s = slots_[e.slot];
  if (!s.inUse || s.generation != e.generation || s.stopRequested) return false;
  return s.wait == Wait::Seconds || s.wait == Wait::RealSeconds || s.wait == Wait::Custom || s.wait == Wait::Async;
}

bool RoutineScheduler::Ready(const Slot& s) const {
  switch (s.wait) {
    case Wait::Seconds:
      return Time::timeAsDouble() >= s.until;
    case Wait::RealSeconds:
      return Time::realtimeSinceStartupAsDouble() >= s.until;
    case Wait::Custom:
      return !s.custom->keepWaiting();
    case Wait::Async:
      return s.operation->isDone();
    default:
      return false;
  }
}

void RoutineScheduler::RunFrameWaits() {
  Engine::BusyScope busy;  // one for the pass, not one per routine
  for (const Entry& e : dueNextFrame_)
    if (Current(e, Wait::NextFrame)) ResumeInPass(e.slot);
  dueNextFrame_.clear();

  // While this is set ResumeCompletedOperations returns at once; it would otherwise swap and clear
  // polling_ under the loop.
  walkingPolled_ = true;
  polling_.clear();
  polling_.swap(polled_);
  for (const Entry& e : polling_) {
    if (!StillPolled(e)) continue;
    const Slot& s = slots_[e.slot];
    bool ready = false;
    // A wait begun in frame 10 is first tested in frame 11, so even zero seconds lasts until the
    // next frame.
    if (s.waitFrame < frame_) {
      try {
        ready = Ready(s);
      } catch (...) {
        // A wait that throws ends its routine like a failure inside the routine would.
        Debug::LogException(std::current_exception(), s.owner);
        Finish(e.slot);
        continue;
      }
    }
    if (ready) {
      ResumeInPass(e.slot);
    } else {
      polled_.push_back(e);
    }
  }
  polling_.clear();
  walkingPolled_ = false;
}

int RoutineScheduler::ResumeCompletedOperations() {
  if (walkingPolled_) return 0;
  Engine::BusyScope busy;
  walkingPolled_ = true;
  int resumed = 0;
  // A resumed routine that waits again lands in polled_, after this pass: each entry is seen once.
  polling_.clear();
  polling_.swap(polled_);
  for (const Entry& e : polling_) {
    if (!StillPolled(e)) continue;
    const Slot& s = slots_[e.slot];
    // There is no waitFrame test here, so an operation awaited in the current frame can already
    // resume its routine.
    if (s.wait == Wait::Async && s.operation->hasCompleted()) {
      ResumeInPass(e.slot);
      ++resumed;
    } else {
      polled_.push_back(e);
    }
  }
  polling_.clear();
  walkingPolled_ = false;
  return resumed;
}

void RoutineScheduler::RunEndOfFrame() {
  Engine::BusyScope busy;
  dueEndOfFrame_.clear();
  // A routine that awaits the end of frame again is queued in endOfFrame_ for the next pass, so
  // this loop ends.
  dueEndOfFrame_.swap(endOfFrame_);
  for (const Entry& e : dueEndOfFrame_)
    if (Current(e, Wait::EndOfFrame)) ResumeInPass(e.slot);
  dueEndOfFrame_.clear();
}

}  // namespace crisp::platform
