#include "platform/web/WebRequestPump.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "platform/thread/MainThreadDispatcher.h"
#include "platform/web/WebRequest.h"

namespace crisp::platform {

WebRequestPump& WebRequestPump::Shared() {
  static WebRequestPump pump;
  return pump;
}

WebRequestPump::WebRequestPump() {
  curl::EnsureGlobalInit();
  multi_.reset(curl_multi_init());
  if (!multi_) throw std::runtime_error("libcurl could not create the request driver");
  Engine::SetFrameGapWaiter(this);
}

WebRequestPump::~WebRequestPump() {
  if (Engine::frameGapWaiter() == this) Engine::SetFrameGapWaiter(nullptr);
}

void WebRequestPump::WaitAndHandle(double seconds) {
  if (polling_ || active_.empty()) return;
  // A transfer may have ended inside the last perform (loopback answers that fast): its socket is
  // gone, so the wait below would sleep the whole time with the completion unread.
  if (Poll() > 0 || active_.empty()) return;
  // curl waits in whole milliseconds: the whole ones go to curl, so the frame is not overshot,
  // and a last fraction is slept rather than spun away.
  const double ms = std::floor(seconds * 1000.0);
  if (ms >= 1) {
    curl_multi_poll(multi_.get(), nullptr, 0, ms >= 1e6 ? 1000000 : static_cast<int>(ms), nullptr);
  } else if (seconds > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  Poll();
}

void WebRequestPump::Add(WebRequest* request, CURL* easy) {
  const std::uint64_t serial = ++lastSerial_;
  // The serial travels as the handle's private pointer value; it is never dereferenced.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(serial)));
  curl_multi_add_handle(multi_.get(), easy);
  active_.push_back({request, serial});
  // Start the transfer now (connection, request bytes); completions are collected by Poll.
  int running = 0;
  if (!polling_) curl_multi_perform(multi_.get(), &running);
  ScheduleFramePoll();
}

void WebRequestPump::Remove(WebRequest* request, CURL* easy) {
  auto it = std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.request == request; });
  if (it == active_.end()) return;
  active_.erase(it);
  curl_multi_remove_handle(multi_.get(), easy);
}

int WebRequestPump::Poll() {
  if (polling_ || active_.empty()) return 0;
  polling_ = true;
  int running = 0;
  curl_multi_perform(multi_.get(), &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* serial = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &serial);
    finished_.push_back({static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(serial)), message->data.result});
  }
  polling_ = false;
  // Completions run user code that may start, abort or dispose any request, so each one is
  // checked to be still in flight right before it is finished.
  int count = 0;
  while (!finished_.empty()) {
    const Finished done = finished_.front();
    finished_.erase(finished_.begin());
    auto it = std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.serial == done.serial; });
    if (it == active_.end()) continue;
    it->request->Finish(done.code);
    ++count;
  }
  return count;
}

void WebRequestPump::ScheduleFramePoll() {
  if (framePollPosted_) return;
  framePollPosted_ = true;
  MainThreadDispatcher::Shared().Post([] {
    WebRequestPump& pump = Shared();
    pump.framePollPosted_ = false;
    pump.Poll();
    if (!pump.active_.empty()) pump.ScheduleFramePoll();
  });
}

}  // namespace crisp::platform
