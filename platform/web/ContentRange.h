// The Content-Range header of a 206 answer ("bytes first-last/total", total "*" when unknown),
// read strictly: the answer comes from outside and decides where its bytes belong.
// Thread: any; stateless.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace crisp::platform {

struct ContentRange {
  static constexpr std::int64_t UnknownTotal = -1;

  std::int64_t first = 0;  // first byte of the body, inclusive
  std::int64_t last = 0;   // last byte of the body, inclusive
  std::int64_t total = UnknownTotal;

  std::int64_t Length() const { return last - first + 1; }
  friend bool operator==(const ContentRange&, const ContentRange&) = default;
};

// The range of a header value (without the header name); none unless it is "bytes a-b/n" or
// "bytes a-b/*" with decimal a <= b, and b < n when n is known. Spaces and tabs around the value
// are allowed; "bytes */n" (an unsatisfied range) is none as well.
std::optional<ContentRange> ParseContentRange(std::string_view value);

}  // namespace crisp::platform
