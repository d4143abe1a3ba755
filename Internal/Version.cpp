/*
 * Turns a version into a log line or JSON and reads it back from untrusted text. Parse checks the
 * JSON itself, then each integer through ReadInteger, then the time text, and last whether the
 * core members were there; the first failure ends it with a reason.
 */
#include "Internal/Version.h"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace crisp {

namespace {

using Json = nlohmann::json;

// An absent member is no error: it returns true with `present` false and leaves `out` at its
// default. A fraction such as 1.0 is refused as not an integer.
template <class Int>
bool ReadInteger(const Json& object, const char* name, Int& out, bool& present, std::string& error) {
  auto it = object.find(name);
  present = it != object.end();
  if (!present) return true;
  // The parser stores non-negative integers as unsigned, so they are compared as such; a cast to
  // signed first could turn a huge value negative and let it pass. For a 32-bit member 2147483648
  // is refused.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      error = std::string("member ") + name + " out of range";
      return false;
    }
    out = static_cast<Int>(value);
    return true;
  }
  // Parsed values that get here are negative.
  if (it->is_number_integer()) {
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
      error = std::string("member ") + name + " out of range";
      return false;
    }
    out = static_cast<Int>(value);
    return true;
  }
  error = std::string("member ") + name + " is not an integer";
  return false;
}

}  // namespace

std::string Version::ToString() const {
  return fmt::format("[{0}.{1}.{2}][{3}][r:{4}][b:{5}]", major, minor, patch, time, revision, build);
}

std::string Version::ToJson() const {
  // The ordered variant keeps insertion order; the plain json type would sort the keys by name.
  nlohmann::ordered_json object;
  object["major"] = major;
  object["minor"] = minor;
  object["patch"] = patch;
  object["build"] = build;
  object["revision"] = revision;
  object["time"] = time;
  return object.dump();
}

std::optional<Version> Version::Parse(std::string_view text, bool requireCore, std::string* error) {
  std::string reason;
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  Json object = Json::parse(text.begin(), text.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  Version version;
  bool hasMajor = false, hasMinor = false, hasBuild = false, ignored = false;
  if (!ReadInteger(object, "major", version.major, hasMajor, reason) ||
      !ReadInteger(object, "minor", version.minor, hasMinor, reason) ||
      !ReadInteger(object, "patch", version.patch, ignored, reason) ||
      !ReadInteger(object, "build", version.build, hasBuild, reason) ||
      !ReadInteger(object, "revision", version.revision, ignored, reason)) {
    if (error) *error = reason;
    return std::nullopt;
  }
  if (auto it = object.find("time"); it != object.end()) {
    if (!it->is_string()) {
      if (error) *error = "member time is not a text";
      return std::nullopt;
    }
    version.time = it->get<std::string>();
  }
  if (requireCore && !(hasMajor && hasMinor && hasBuild)) {
    if (error) *error = "major, minor or build missing";
    return std::nullopt;
  }
  return version;
}

}  // namespace crisp
