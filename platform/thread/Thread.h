// A dedicated thread that runs one action. Create, Start, Join; a failure escaping the action is
// handed to the exception log instead of ending the process. The destructor joins a started
// thread, so the action must not outlive what it captures by reference.
#pragma once

#include <functional>
#include <thread>

namespace crisp::platform {

class Thread {
 public:
  explicit Thread(std::function<void()> action);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void Start();           // once; a second call is a contract violation
  void Join();            // waits for the action; no effect if not started or already joined
  bool IsStarted() const { return started_; }

  static void Sleep(int milliseconds);
  static int ProcessorCount();  // at least 1

 private:
  std::function<void()> action_;
  std::thread thread_;
  bool started_ = false;
};

}  // namespace crisp::platform
