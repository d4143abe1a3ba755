#include "Library/Core/SysTimer.h"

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
  if (elements.Count() == 0) return;
  while (elements.Count() > 0) {
    Timer* timer = elements.Pop();
    timer->elapsed -= delta;
    // Most timers are not due: they make no call, so nothing can change the lists or remove them
    // meanwhile, and they move on without the bookkeeping of a call.
    if (timer->elapsed > 0 && timer->times != 0) [[likely]] {
      ticked.Add(timer);
      continue;
    }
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
