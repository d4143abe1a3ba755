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
    // The operation forgets its request when the request is destroyed, which tells a request
    // dropped at quit apart from a newer one that may have been given the same address.
    std::shared_ptr<platform::WebRequestAsyncOperation> operation = request->SendWebRequest();
    // An async wait, not a custom one: it resumes as soon as the request completes, between
    // frames too. The quit hook aborts the request in flight, so this never hangs.
    co_await operation;
    // The quit hook may have emptied the queue meanwhile; then this request is gone.
    if (operation->webRequest() == nullptr) continue;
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
    if (operation->webRequest() == nullptr) continue;  // quit inside the callback
    request->DisposeUploadBody();
    request->Dispose();
    requests.pop_front();
  }
}

void SysHttp::OnApplicationQuit() {
  // Aborting completes the operation the routine awaits (its callback is not called: the request
  // is gone by the time the routine looks); the queued ones were never sent.
  for (HttpRequest& queued : requests) {
    queued.webRequest->Abort();
    queued.webRequest->Dispose();
  }
  requests.clear();
}

}  // namespace crisp
