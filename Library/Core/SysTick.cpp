#include "Library/Core/SysTick.h"

#include <span>
#include <utility>

#include "platform/core/Time.h"

namespace crisp {

SysTick::~SysTick() {
  elements.Release();
  ticked.Release();
  removing.Release();
}

void SysTick::Update() { FrameUpdate(platform::Time::unscaledDeltaTime()); }

void SysTick::OnDestroy() { RemoveAllTicks(); }

void SysTick::AddTickBase(Tick* tick) {
  elements.Add(tick);
  tick->OnEnter();
}

void SysTick::Finish(Tick* tick) {
  tick->OnLeave();
  tick->Dispose();
}

void SysTick::RemoveTick(Tick* tick) {
  if (tick == nullptr || tick->handle() == -1) return;
  if (tick == currentElement) {
    bCurrentElementRemoved = true;
    return;
  }
  if (elements.Remove(tick) || ticked.Remove(tick)) Finish(tick);
}

void SysTick::RemoveAllTicks() {
  if (currentElement != nullptr) bCurrentElementRemoved = true;
  // The ticks are moved aside before they are left: OnLeave may remove or add ticks, and a tick
  // already left must not be found (and disposed) a second time. Ticks added meanwhile go too.
  for (BetterList<Tick*>* list : {&elements, &ticked}) {
    while (list->Count() > 0) {
      removing.AddRange(std::span<Tick* const>(&(*list)[0], static_cast<size_t>(list->Count())), list->Count());
      list->Clear();
      for (int32_t i = 0; i < removing.Count(); ++i) Finish(removing[i]);
      removing.Clear();
    }
  }
}

void SysTick::FrameUpdate(float delta) {
  if (elements.Count() == 0) return;
  try {
    while (elements.Count() > 0) {
      Tick* tick = elements.Pop();
      currentElement = tick;
      bCurrentElementRemoved = false;
      const bool keep = tick->OnTick(delta);
      currentElement = nullptr;
      if (!keep || bCurrentElementRemoved) {
        Finish(tick);
      } else {
        ticked.Add(tick);
      }
    }
  } catch (...) {
    // Leave the failing tick and keep the rest scheduled for the next frame.
    Tick* failed = std::exchange(currentElement, nullptr);
    for (int32_t i = 0; i < ticked.Count(); ++i) elements.Add(ticked[i]);
    ticked.Clear();
    if (failed != nullptr) Finish(failed);
    throw;
  }
  std::swap(elements, ticked);
}

}  // namespace crisp
