#include "platform/web/WebRequestPump.h"

#include <algorithm>
#include <stdexcept>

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

void WebRequestPump::Poll() {
  if (polling_ || active_.empty()) return;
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
  while (!finished_.empty()) {
    const Finished done = finished_.front();
    finished_.erase(finished_.begin());
    auto it = std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.serial == done.serial; });
    if (it == active_.end()) continue;
    it->request->Finish(done.code);
  }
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
