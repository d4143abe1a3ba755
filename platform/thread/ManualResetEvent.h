// A gate that stays open once set until it is reset; any thread may set, reset or wait.
#pragma once

#include <condition_variable>
#include <mutex>

namespace crisp::platform {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  void WaitOne();  // blocks without limit until the event is set
  bool IsSet() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
};

}  // namespace crisp::platform
