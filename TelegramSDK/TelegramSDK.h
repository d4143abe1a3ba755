#pragma once
// Queries to the Telegram mini-app host (the browser page the game runs in): safe-area insets,
// the platform's name, vibration. Outside that host the host functions are absent and the answers
// are the empty insets, "unknow" and nothing. The two safe areas are asked once per process.
// Main thread only.
#include <cstdint>
#include <string>

namespace crisp {

struct TelegramSafeArea {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

class TelegramSDK {
 public:
  TelegramSDK() = delete;

  static TelegramSafeArea GetSafeArea();
  static TelegramSafeArea GetContentSafeArea();
  static std::string GetPlatform();
  static void Vibrate(std::int32_t e);

  static inline bool getedSafearea = false;
  static inline TelegramSafeArea safeArea{};
  static inline bool getedContentSafearea = false;
  static inline TelegramSafeArea contentSafeArea{};
};

}  // namespace crisp
