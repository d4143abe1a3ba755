// Things a routine can co_await besides another routine and an async operation.
//
//   co_await WaitForNextFrame{};              resumes in the next frame (after Update)
//   co_await WaitForEndOfFrame::Shared();     resumes after rendering, this frame
//   co_await WaitForSeconds{1.5f};            game (scaled) seconds, counted from the frame start
//   co_await WaitForSecondsRealtime{1.5f};    real seconds
//   co_await myWait;                          any CustomYieldInstruction, asked once per frame
//
// Every wait but end-of-frame resumes in a later frame, never the one it began in. An awaited async
// operation that completes while the engine's loop waits between frames (Engine::Run) resumes its
// routine right there, before the next frame begins.
#pragma once

#include <functional>

namespace crisp::platform {

struct WaitForNextFrame {};

// One shared object; awaiting it allocates nothing.
class WaitForEndOfFrame {
 public:
  static const WaitForEndOfFrame& Shared() {
    static const WaitForEndOfFrame instance;
    return instance;
  }
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};

// A wait that says for itself when it is over. keepWaiting() is asked once per frame on the main
// thread while a routine awaits it; the object must outlive the wait (a temporary in the co_await
// expression does; a std::shared_ptr awaited is kept alive by the routine).
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() = 0;
};

// Waits until the predicate holds.
class WaitUntil final : public CustomYieldInstruction {
 public:
  explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return !predicate_(); }

 private:
  std::function<bool()> predicate_;
};

// Waits while the predicate holds.
class WaitWhile final : public CustomYieldInstruction {
 public:
  explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return predicate_(); }

 private:
  std::function<bool()> predicate_;
};

}  // namespace crisp::platform
