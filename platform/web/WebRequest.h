// A web request on libcurl's multi interface, advanced on the main thread without blocking.
//
//   auto request = WebRequest::Get(url);
//   co_await request->SendWebRequest();
//   if (request->result() == WebRequestResult::Success) Use(request->text());
//
// Thread: main thread only. The request is configured first and sent once; it then advances
// whenever its async operation is polled (routines do once per frame), at the start of every
// frame while any request is in flight, and between frames while the engine's real loop waits on
// the network (Engine::Run), so several may be in flight at once. Completion runs the operation's
// callbacks on the main thread: at the start of a frame, inside a poll of the operation, or
// between frames; a routine awaiting the operation resumes in the same gap or in the routine
// phase of the next frame.
// Ownership: the caller owns the request; the async operation refers to it and stays safe to poll
// after the request is gone (it is then never done). Dispose (or destruction) drops a request in
// flight without completing its operation; Abort completes it with the error "Request aborted".
// URLs: http, https and file (packaged data); redirects are followed over http(s) to a limited
// depth; TLS certificates are verified.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/routine/AsyncOperation.h"
#include "platform/web/WebForm.h"

namespace crisp::platform {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

class WebRequest;

class WebRequestAsyncOperation final : public AsyncOperation {
 public:
  bool isDone() const override;
  float progress() const override;
  // The request, or null once it was disposed.
  WebRequest* webRequest() const { return request_; }

 private:
  friend class WebRequest;
  WebRequest* request_ = nullptr;
  using AsyncOperation::Complete;
};

class WebRequest {
 public:
  WebRequest(std::string url, std::string method);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // GET keeping the body in memory.
  static std::unique_ptr<WebRequest> Get(std::string url);
  static std::unique_ptr<WebRequest> Head(std::string url);
  // POST of the form URL-encoded, body kept in memory.
  static std::unique_ptr<WebRequest> PostForm(std::string url, const WebForm& form);
  // POST of raw bytes with the given content type; no response buffer.
  static std::unique_ptr<WebRequest> PostRaw(std::string url, std::vector<std::uint8_t> body, const std::string& contentType);

  // ---- configuration, before sending ----
  void SetRequestHeader(const std::string& name, const std::string& value);
  void SetUploadBody(std::vector<std::uint8_t> body) { uploadBody_ = std::move(body); hasUpload_ = true; }
  // Without a download buffer the response body is discarded (status and error remain).
  void SetKeepsBody(bool keep) { keepsBody_ = keep; }
  // 0 = no limit of its own.
  void SetTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

  // Sends the request; later calls return the same operation.
  std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
  void Abort();
  // Drops the request (silently, if in flight) and frees its bodies.
  void Dispose();
  // Frees the upload body; ignored while the request is in flight (curl still reads it).
  void DisposeUploadBody();

  // ---- outcome ----
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  bool isDone() const { return result_ != WebRequestResult::InProgress; }
  WebRequestResult result() const { return result_; }
  // The HTTP status, 0 before a response (and for file URLs).
  long responseCode() const { return responseCode_; }
  // Empty on success; the reason otherwise (for HTTP errors the status line, "HTTP/1.1 404 Not Found").
  const std::string& error() const { return error_; }
  bool keepsBody() const { return keepsBody_; }
  const std::vector<std::uint8_t>& data() const { return body_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  // A response header by case-insensitive name, empty when absent.
  std::string GetResponseHeader(const std::string& name) const;
  float downloadProgress() const;

 private:
  friend class WebRequestPump;
  friend class WebRequestAsyncOperation;
  struct Transfer;

  void Finish(int curlCode);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

  std::string url_;
  std::string method_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  std::vector<std::pair<std::string, std::string>> responseHeaders_;
  std::string statusLine_;
  std::vector<std::uint8_t> uploadBody_;
  bool hasUpload_ = false;
  bool keepsBody_ = true;
  int timeoutSeconds_ = 0;
  std::unique_ptr<Transfer> transfer_;
  std::shared_ptr<WebRequestAsyncOperation> operation_;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::vector<std::uint8_t> body_;
  bool disposed_ = false;
};

}  // namespace crisp::platform
