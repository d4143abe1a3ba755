// Drives every web request in flight through one libcurl multi handle (which also keeps the
// connections alive between requests). Internal to WebRequest.
// Thread: main thread only. Poll never blocks; it is called by polled async operations and, while
// any request is in flight, once at the start of every frame through the main-thread dispatcher.
// It is also the engine's frame-gap waiter: between frames the real loop blocks in curl's multi
// wait while requests are in flight and finishes each one as soon as it completes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/web/Curl.h"

namespace crisp::platform {

class WebRequest;

class WebRequestPump final : public FrameGapWaiter {
 public:
  ~WebRequestPump() override;
  static WebRequestPump& Shared();

  void Add(WebRequest* request, CURL* easy);
  void Remove(WebRequest* request, CURL* easy);
  // Advances every transfer and finishes the completed ones (their callbacks run inside).
  // Does nothing when called from inside a completion. Returns how many finished.
  int Poll();
  int inFlight() const { return static_cast<int>(active_.size()); }

  // FrameGapWaiter: requests in flight; blocks in curl's multi wait (sockets and curl's own
  // timers) up to `seconds`, then polls.
  bool HasWork() const override { return !active_.empty(); }
  void WaitAndHandle(double seconds) override;

 private:
  WebRequestPump();
  void ScheduleFramePoll();

  // Each transfer is known by its own number: a request freed during a completion may be
  // followed by a new one at the same address, which a stale completion must not finish.
  struct Active {
    WebRequest* request;
    std::uint64_t serial;
  };
  struct Finished {
    std::uint64_t serial;
    CURLcode code;
  };

  curl::MultiHandle multi_;
  std::vector<Active> active_;
  std::vector<Finished> finished_;
  std::uint64_t lastSerial_ = 0;
  bool polling_ = false;
  bool framePollPosted_ = false;
};

}  // namespace crisp::platform
