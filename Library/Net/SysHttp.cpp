#include "Library/Net/SysHttp.h"

#include <exception>

#include "Library/Core/Log.h"
#include "platform/log/Debug.h"
#include "platform/routine/Waits.h"

namespace crisp {

using platform::WebRequest;

void SysHttp::Awake() { StartCoroutine(RequestRoutine()); }

void SysHttp::Queue(std::unique_ptr<WebRequest> request, Callback cb) {
  requests.push_back(HttpRequest{std::move(request), std::move(cb)});
}

void SysHttp::Get(const std::string& url, Callback cb) { Queue(WebRequest::Get(url), std::move(cb)); }

void SysHttp::PostForm(const std::string& url, const platform::WebForm& formData, Callback cb) {
  Queue(WebRequest::PostForm(url, formData), std::move(cb));
}

void SysHttp::PostJson(const std::string& url, const std::string& json, Callback cb) {
  Queue(WebRequest::PostRaw(url, std::vector<std::uint8_t>(json.begin(), json.end()), "application/json"),
        std::move(cb));
}

platform::Routine SysHttp::RequestRoutine() {
  const platform::WaitForEndOfFrame& endOfFrame = platform::WaitForEndOfFrame::Shared();
  for (;;) {
    if (requests.empty()) {
      co_await endOfFrame;
      continue;
    }
    WebRequest* request = requests.front().webRequest.get();
    inFlight.Watch(request, request->SendWebRequest());
    co_await inFlight;
    inFlight.Watch(nullptr, nullptr);
    // The quit hook may have emptied the queue meanwhile; then this request is gone.
    if (!IsHead(request)) continue;
    if (request->result() != platform::WebRequestResult::Success) Log::Error(request->error());
    if (requests.front().cb) {
      Callback cb = std::move(requests.front().cb);
      try {
        cb(*request);
      } catch (...) {
        // A failing callback must not end the routine: every later request would be stuck.
        platform::Debug::LogException(std::current_exception());
      }
    }
    if (!IsHead(request)) continue;  // quit inside the callback
    request->DisposeUploadBody();
    request->Dispose();
    requests.pop_front();
  }
}

void SysHttp::InFlightWait::Watch(WebRequest* request, std::shared_ptr<platform::WebRequestAsyncOperation> operation) {
  request_ = request;
  operation_ = std::move(operation);
}

bool SysHttp::InFlightWait::keepWaiting() {
  return operation_ && !operation_->isDone() && http_.IsHead(request_);
}

void SysHttp::OnApplicationQuit() {
  for (HttpRequest& queued : requests) queued.webRequest->Dispose();
  requests.clear();
}

}  // namespace crisp
