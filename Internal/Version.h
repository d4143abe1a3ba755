// The content version carried by "version.txt": one compact JSON object with the six members in
// declaration order. Stateless helpers; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crisp {

struct Version {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t patch = 0;
  std::int32_t build = 0;
  std::int64_t revision = 0;
  std::string time;

  // "[major.minor.patch][time][r:revision][b:build]", the form of log lines.
  std::string ToString() const;
  // Compact JSON, members in declaration order.
  std::string ToJson() const;

  // Fills the members present in a JSON object and ignores others. Nothing (reason in `error`)
  // when the text is not a JSON object, a member has the wrong kind or does not fit its type, or
  // (with `requireCore`) one of major, minor or build is missing: a page that is not a version
  // file must never read as version 0.0.
  static std::optional<Version> Parse(std::string_view text, bool requireCore, std::string* error = nullptr);

  bool operator==(const Version&) const = default;
};

}  // namespace crisp
