#include "platform/web/WebForm.h"

#include "platform/web/Curl.h"

namespace crisp::platform {

namespace {

std::string Escape(const std::string& text) {
  // curl_easy_escape needs no handle for plain percent-encoding; every byte outside
  // [A-Za-z0-9-._~] is encoded, so '&', '=', '+' and spaces cannot change the form's fields.
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (escaped == nullptr) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace

std::string WebForm::UrlEncoded() const {
  curl::EnsureGlobalInit();
  std::string out;
  for (const auto& [name, value] : fields_) {
    if (!out.empty()) out += '&';
    out += Escape(name);
    out += '=';
    out += Escape(value);
  }
  return out;
}

}  // namespace crisp::platform
