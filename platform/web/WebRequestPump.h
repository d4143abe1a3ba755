// Drives every web request in flight through one libcurl multi handle (which also keeps the
// connections alive between requests). Internal to WebRequest.
// Thread: main thread only. Poll never blocks; it is called by polled async operations and, while
// any request is in flight, once at the start of every frame through the main-thread dispatcher.
#pragma once

#include <utility>
#include <vector>

#include "platform/web/Curl.h"

namespace crisp::platform {

class WebRequest;

class WebRequestPump {
 public:
  static WebRequestPump& Shared();

  void Add(WebRequest* request, CURL* easy);
  void Remove(WebRequest* request, CURL* easy);
  // Advances every transfer and finishes the completed ones (their callbacks run inside).
  // Does nothing when called from inside a completion.
  void Poll();
  int inFlight() const { return static_cast<int>(active_.size()); }

 private:
  WebRequestPump();
  void ScheduleFramePoll();

  curl::MultiHandle multi_;
  std::vector<WebRequest*> active_;
  std::vector<std::pair<WebRequest*, CURLcode>> finished_;
  bool polling_ = false;
  bool framePollPosted_ = false;
};

}  // namespace crisp::platform
