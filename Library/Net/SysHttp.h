// The HTTP queue service: GET, form POST and JSON POST requests sent strictly one at a time, in
// the order they were queued, by one routine on the main thread; each finished request is handed
// to its callback.
//
// Thread: main thread only. Queuing sends nothing by itself: the routine sends the head of the
// queue, waits for it, logs a failure (level Error, its error text), runs the callback, disposes
// the request and goes straight on to the next one (at once, in the same frame or gap). With the
// queue empty it looks again at the end of every frame.
// When callbacks run: always on the main thread inside the routine, either in the routine phase of
// a frame (after Update), or, when the engine's real loop waits on the network between frames,
// right after the request completed there. So sequential requests go at the pace of the network,
// not one per frame. The WebRequest a callback gets is valid only during the call. A callback may
// queue further requests. A failing callback is logged and the queue carries on.
// At application quit every queued request, the one in flight included, is dropped without its
// callback.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Library/Core/MonoSingleton.h"
#include "platform/routine/Routine.h"
#include "platform/serialize/JsonRecord.h"
#include "platform/web/WebForm.h"
#include "platform/web/WebRequest.h"

namespace crisp {

class SysHttp : public MonoSingleton<SysHttp> {
 public:
  using Callback = std::function<void(platform::WebRequest& request)>;

  struct HttpRequest {
    std::unique_ptr<platform::WebRequest> webRequest;
    Callback cb;  // may be empty
  };

  void Get(const std::string& url, Callback cb);
  void PostForm(const std::string& url, const platform::WebForm& formData, Callback cb);
  // "Content-Type: application/json" with the UTF-8 bytes of `json`; no response body is kept.
  void PostJson(const std::string& url, const std::string& json, Callback cb);
  // The record's public fields through the platform's JSON serialiser (it must be registered).
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string>)
  void PostJson(const std::string& url, const T& record, Callback cb) {
    PostJson(url, platform::ToJson(record), std::move(cb));
  }

  // Queued requests, the one in flight (at the head) included.
  std::size_t queued() const { return requests.size(); }

 protected:
  void Awake() override;
  void OnApplicationQuit() override;

 private:
  platform::Routine RequestRoutine();
  void Queue(std::unique_ptr<platform::WebRequest> request, Callback cb);

  std::deque<HttpRequest> requests;
};

}  // namespace crisp
