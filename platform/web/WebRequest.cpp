/*
 * Carries one web request from its settings to its outcome on a libcurl easy handle driven by the
 * shared WebRequestPump. SendWebRequest turns the stored fields into curl options and gives the
 * handle to the pump. While the pump performs, curl calls OnHeader and OnBody to fill the response
 * fields; the pump then calls Finish, which sets the result and completes the operation. Abort and
 * Dispose take the handle back early, the first completing the operation, the second not. curl
 * holds raw pointers to this object, so the handle must leave the pump before either is freed.
 */
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "platform/web/WebRequestPump.h"

namespace crisp::platform {

namespace {

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The size test comes first because std::equal reads as many characters of b as a has. The
// characters are compared as unsigned char since std::tolower is undefined for negative values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Header lines are parsed as views: only the trimmed name and value are copied out.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return text;
}

// Judges the transfer alone. An HTTP status of 400 or more is turned into ProtocolError later, in
// Finish.
WebRequestResult KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return WebRequestResult::Success;
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_OUT_OF_MEMORY:
      return WebRequestResult::DataProcessingError;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_RANGE_ERROR:
      return WebRequestResult::ProtocolError;
    default:
      return WebRequestResult::ConnectionError;
  }
}

}  // namespace

// Keeps together what curl uses by pointer during the transfer: it copies neither the header list
// nor the error buffer, so both must live as long as the handle is in use.
struct WebRequest::Transfer {
  curl::EasyHandle easy;
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Polling one operation advances every request in the pump. The base state is read again
// afterwards because that Poll may have completed this very operation, with its callbacks run
// inside this call.
bool WebRequestAsyncOperation::isDone() const {
  if (!AsyncOperation::isDone() && request_ != nullptr) WebRequestPump::Shared().Poll();
  return AsyncOperation::isDone();
}

float WebRequestAsyncOperation::progress() const {
  if (AsyncOperation::isDone() || request_ == nullptr) return AsyncOperation::progress();
  return request_->downloadProgress();
}

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
  Dispose();
  // Others may still hold the operation, so its raw pointer is cleared; isDone and progress test
  // it for null.
  if (operation_) operation_->request_ = nullptr;
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) { return std::make_unique<WebRequest>(std::move(url), "GET"); }

std::unique_ptr<WebRequest> WebRequest::Head(std::string url) {
  auto request = std::make_unique<WebRequest>(std::move(url), "HEAD");
  request->SetKeepsBody(false);
  return request;
}

std::unique_ptr<WebRequest> WebRequest::PostForm(std::string url, const WebForm& form) {
  auto request = std::make_unique<WebRequest>(std::move(url), "POST");
  std::string encoded = form.UrlEncoded();
  request->SetUploadBody(std::vector<std::uint8_t>(encoded.begin(), encoded.end()));
  request->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  return request;
}

std::unique_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::vector<std::uint8_t> body,
                                                const std::string& contentType) {
  auto request = std::make_unique<WebRequest>(std::move(url), "POST");
  request->SetUploadBody(std::move(body));
  request->SetRequestHeader("Content-Type", contentType);
  request->SetKeepsBody(false);
  return request;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // Line breaks in a header would let a caller's value smuggle further headers into the request.
  if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
    throw std::invalid_argument("a request header must not contain line breaks: " + name);
  }
  // A repeated name replaces the value in place: setting "content-type" after PostForm changes its
  // "Content-Type" entry rather than sending two.
  for (auto& [existing, current] : requestHeaders_) {
    if (SameName(existing, name)) {
      current = value;
      return;
    }
  }
  requestHeaders_.emplace_back(name, value);
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
  if (operation_) return operation_;
  operation_ = std::make_shared<WebRequestAsyncOperation>();
  operation_->request_ = this;
  if (disposed_) return operation_;  // a disposed request never completes

  transfer_ = std::make_unique<Transfer>();
  transfer_->easy = curl::NewEasy(url_, transfer_->errorBuffer);
  CURL* e = transfer_->easy.get();
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  if (timeoutSeconds_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds_));
  if (method_ == "HEAD") {
    // NOBODY, unlike a mere custom method name, also tells curl not to wait for the body that a
    // Content-Length announces.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (method_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
  } else if (method_ != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }
  // curl does not copy POSTFIELDS, so uploadBody_ must stay unchanged until the transfer ends. The
  // explicit size lets the body contain zero bytes. An empty body still needs a non-null pointer,
  // as null would make curl ask its read callback for the data.
  if (hasUpload_ || method_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(uploadBody_.size()));
    static const char empty[] = "";
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, uploadBody_.empty() ? empty : reinterpret_cast<const char*>(uploadBody_.data()));
  }
  curl_slist* list = nullptr;
  for (const auto& [name, value] : requestHeaders_) {
    list = curl_slist_append(list, (name + ": " + value).c_str());
  }
  list = curl_slist_append(list, "Expect:");  // no 100-continue round trip for larger bodies
  transfer_->headers.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
  // Add may start the transfer at once and so call OnHeader or OnBody, which is why every option
  // is set before it.
  WebRequestPump::Shared().Add(this, e);
  return operation_;
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  std::size_t bytes = size * count;
  if (request->keepsBody_) {
    request->body_.insert(request->body_.end(), reinterpret_cast<std::uint8_t*>(data),
                          reinterpret_cast<std::uint8_t*>(data) + bytes);
  }
  // The full count is returned even for a discarded body; any other number makes curl stop with
  // CURLE_WRITE_ERROR.
  return bytes;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or an interim 1xx) replaces the headers of the last one.
    request->statusLine_ = Trim(line);
    request->responseHeaders_.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    request->responseHeaders_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return bytes;
}

// Called by the pump's Poll for a request still in flight. The status and the error text are read
// before transfer_ is reset, since both live in it, and the handle leaves the pump before it is
// freed.
void WebRequest::Finish(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  CURL* e = transfer_->easy.get();
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &responseCode_);
  WebRequestPump::Shared().Remove(this, e);
  result_ = KindOf(code);
  if (code != CURLE_OK) {
    error_ = curl::ErrorText(code, transfer_->errorBuffer);
  } else if (responseCode_ >= 400) {
    result_ = WebRequestResult::ProtocolError;
    error_ = statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_;
  }
  // Reset before the callbacks run, so a callback can already free the upload body, and an Abort
  // from there does nothing.
  transfer_.reset();
  // A completion callback may destroy this request, and with it the last owner of the operation.
  std::shared_ptr<WebRequestAsyncOperation> operation = operation_;
  operation->Complete();
}

void WebRequest::Abort() {
  // Does nothing before sending or after the end, so an unsent request can still be sent
  // afterwards.
  if (!transfer_ || isDone()) return;
  WebRequestPump::Shared().Remove(this, transfer_->easy.get());
  transfer_.reset();
  result_ = WebRequestResult::ConnectionError;
  error_ = "Request aborted";
  std::shared_ptr<WebRequestAsyncOperation> operation = operation_;
  operation->Complete();
}

void WebRequest::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The transfer goes first because DisposeUploadBody returns early while transfer_ is set. A
  // request dropped in flight keeps the result InProgress.
  if (transfer_) {
    WebRequestPump::Shared().Remove(this, transfer_->easy.get());
    transfer_.reset();
  }
  DisposeUploadBody();
  body_ = {};
}

void WebRequest::DisposeUploadBody() {
  if (transfer_) return;
  uploadBody_ = {};
  hasUpload_ = false;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
  // Repeated headers are stored separately and the first one wins: of two Set-Cookie lines only
  // the earlier is returned.
  for (const auto& [existing, value] : responseHeaders_) {
    if (SameName(existing, name)) return value;
  }
  return {};
}

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  if (!transfer_) return 0.0f;
  curl_off_t got = 0, total = -1;
  curl_easy_getinfo(transfer_->easy.get(), CURLINFO_SIZE_DOWNLOAD_T, &got);
  curl_easy_getinfo(transfer_->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  // The total is -1 while the length is unknown, which reports 0 until the request is done. With
  // 512 of 2048 bytes received the result is 0.25.
  if (total <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(got) / static_cast<float>(total));
}

}  // namespace crisp::platform
