// An HTTP form of text fields, kept in the order they were added, sent URL-encoded.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace crisp::platform {

class WebForm {
 public:
  void AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

  // "name=value&..." with both sides percent-encoded (application/x-www-form-urlencoded).
  std::string UrlEncoded() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace crisp::platform
