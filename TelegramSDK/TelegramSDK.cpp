/*
 * Each query fetches a callable from the platform's table of host functions and copes with an
 * empty entry itself. The two inset queries pass the host's text through a JSON parser and keep
 * the result in static members shared by all callers. The platform's name and vibration go to the
 * host on each call.
 */
#include "TelegramSDK/TelegramSDK.h"

#include <cmath>

#include "platform/log/Debug.h"
#include "platform/native/HostFunctions.h"
#include "platform/serialize/JsonDocument.h"

namespace crisp {

namespace {

// The host's answer: {"left":..,"top":..,"right":..,"bottom":..}; missing or non-numeric members
// give 0, and so does an answer that is not JSON (logged).
TelegramSafeArea ParseSafeArea(const std::string& text) {
  TelegramSafeArea area;
  // No answer is not an error: returning before the parser keeps the log quiet.
  if (text.empty()) return area;
  std::string error;
  const auto parsed = platform::ParseJson(text, &error);
  if (!parsed) {
    platform::Debug::LogExceptionMessage("safe area is not JSON: " + error);
    return area;
  }
  auto read = [&](const char* key, float& out) {
    const nlohmann::json* member = platform::JsonMember(*parsed, key);
    if (member && member->is_number()) {
      const double value = member->get<double>();
      out = std::isfinite(value) ? static_cast<float>(value) : 0.0f;
    }
  };
  read("left", area.left);
  read("top", area.top);
  read("right", area.right);
  read("bottom", area.bottom);
  return area;
}

std::string Ask(const std::function<std::string()>& hostFunction) { return hostFunction ? hostFunction() : std::string(); }

}  // namespace

TelegramSafeArea TelegramSDK::GetSafeArea() {
  // The flag is set before the host is asked and whatever comes back, so an empty or unreadable
  // answer is kept as zero insets too and not asked for again.
  if (!getedSafearea) {
    getedSafearea = true;
    safeArea = ParseSafeArea(Ask(platform::GetHostFunctions().getSafeAreaInset));
  }
  return safeArea;
}

TelegramSafeArea TelegramSDK::GetContentSafeArea() {
  if (!getedContentSafearea) {
    getedContentSafearea = true;
    contentSafeArea = ParseSafeArea(Ask(platform::GetHostFunctions().getContentSafeAreaInset));
  }
  return contentSafeArea;
}

std::string TelegramSDK::GetPlatform() {
  const auto& host = platform::GetHostFunctions().getPlatform;
  return host ? host() : std::string("unknow");
}

void TelegramSDK::Vibrate(std::int32_t e) {
  if (const auto& host = platform::GetHostFunctions().vibrate) host(e);
}

}  // namespace crisp
