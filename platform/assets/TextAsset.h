// A text or binary file as an asset.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace crisp::platform {

class TextAsset final : public Object {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string bytes, std::string name = {}) : Object(std::move(name)), bytes_(std::move(bytes)) {}

  // The raw bytes; text() is the same bytes read as UTF-8.
  std::string_view bytes() const { return bytes_; }
  const std::string& text() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace crisp::platform
