#include "Library/Core/SysTimer.h"

#include <span>
#include <utility>

#include "platform/core/Time.h"

namespace crisp {

SysTimer::~SysTimer() {
  for (BetterList<Timer*>* list : {&pool, &elements, &ticked}) {
    for (int32_t i = 0; i < list->Count(); ++i) delete (*list)[i];
    list->Release();
  }
  delete currentElement;
}

void SysTimer::Update() { FrameUpdate(platform::Time::unscaledDeltaTime()); }

Timer* SysTimer::TakeTimer() {
  Timer* timer = pool.Pop();
  return timer != nullptr ? timer : new Timer();
}

int64_t SysTimer::AddTimer(platform::Object* context, float interval, float delay, int32_t times, TimerCallback cb,
                           platform::Value userData) {
  Timer* timer = TakeTimer();
  const int64_t given = handle++;
  timer->Setup(given, context, interval, delay, times, std::move(cb), std::move(userData));
  elements.Add(timer);
  return given;
}

bool SysTimer::RemoveByHandle(BetterList<Timer*>& list, int64_t handle, Timer** removed) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list[i]->handle() == handle) {
      *removed = list[i];
      list.RemoveAt(i);
      return true;
    }
  }
  return false;
}

bool SysTimer::RemoveTimer(int64_t timerHandle) {
  if (currentElement != nullptr && currentElement->handle() == timerHandle) {
    bCurrentElementRemoved = true;
    return true;
  }
  Timer* removed = nullptr;
  if (RemoveByHandle(elements, timerHandle, &removed) || RemoveByHandle(ticked, timerHandle, &removed)) {
    pool.Add(removed);
    return true;
  }
  return false;
}

void SysTimer::RemoveAllTimers() {
  if (currentElement != nullptr) bCurrentElementRemoved = true;
  for (BetterList<Timer*>* list : {&elements, &ticked}) {
    for (int32_t i = 0; i < list->Count(); ++i) pool.Add((*list)[i]);
    list->Clear();
  }
}

void SysTimer::FrameUpdate(float delta) {
  while (elements.Count() > 0) {
    // Most timers are not due: they make no call, so nothing can change the lists meanwhile. A run
    // of them is read straight from the array (from the back, as they would be popped), counted
    // down and handed on to `ticked` in batches, so the loop carries no list bookkeeping from one
    // timer to the next; the run then leaves `elements` at once.
    Timer* const* items = elements.Buffer();
    const int32_t count = elements.Count();
    int32_t at = count;
    Timer* batch[256];
    int32_t batched = 0;
    while (at > 0) {
      Timer* timer = items[at - 1];
      const float left = timer->elapsed - delta;
      if (!(left > 0) || timer->times == 0) [[unlikely]] break;
      timer->elapsed = left;
      batch[batched++] = timer;
      --at;
      if (batched == 256) [[unlikely]] {
        ticked.AddRange(std::span<Timer* const>(batch, 256), 256);
        batched = 0;
      }
    }
    ticked.AddRange(std::span<Timer* const>(batch, static_cast<std::size_t>(batched)), batched);
    if (at == 0) {
      elements.Clear();
      break;
    }
    while (elements.Count() > at) elements.Pop();
    // The due one (or one with no calls left) goes through the whole step.
    Timer* timer = elements.Pop();
    timer->elapsed -= delta;
    FinishDueTimer(timer);
  }
  std::swap(elements, ticked);
}

void SysTimer::FinishDueTimer(Timer* timer) {
  currentElement = timer;
  bCurrentElementRemoved = false;
  if (timer->elapsed <= 0) timer->Invoke();
  currentElement = nullptr;
  if (timer->times == 0 || bCurrentElementRemoved) {
    pool.Add(timer);
  } else {
    ticked.Add(timer);
  }
}

}  // namespace crisp
