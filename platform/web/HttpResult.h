// The one runtime-failure form of the web layer: a call that can fail because of the network, the
// server or the answer returns an HttpResult, which holds either its value or the failure's text.
// Nothing in platform/web throws for such failures; asking a failed result for its value (or a
// good one for its error) is a caller's bug and stops through a contract check.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "platform/core/Contract.h"

namespace crisp::platform {

// Why a request failed, as a text for logs and error fields.
struct HttpFailure {
  std::string message;
};

template <class T>
class [[nodiscard]] HttpResult {
 public:
  HttpResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  HttpResult(HttpFailure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    Expect(ok(), "HttpResult::value() of a failed request");
    return std::get<0>(state_);
  }
  const T& value() const& {
    Expect(ok(), "HttpResult::value() of a failed request");
    return std::get<0>(state_);
  }
  T&& value() && {
    Expect(ok(), "HttpResult::value() of a failed request");
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    Expect(!ok(), "HttpResult::error() of a request that did not fail");
    return std::get<1>(state_).message;
  }

 private:
  std::variant<T, HttpFailure> state_;
};

}  // namespace crisp::platform
