/*
 * Checks how the Telegram bridge turns the JSON answers of its host functions into safe-area
 * values, and what it returns when there is no host or the answer is unusable. Results are cached
 * in static members of TelegramSDK, so the fixture wipes them before and after a test; otherwise
 * one test would read the area fetched by another.
 */
#include "TelegramSDK/TelegramSDK.h"

#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "platform/native/HostFunctions.h"

namespace crisp {
namespace {

class TelegramSDKTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    // Host lambdas capture locals of the test body by reference. Those locals are gone by now, so
    // an empty set replaces the lambdas.
    platform::SetHostFunctions({});
  }
  static void Reset() {
    TelegramSDK::getedSafearea = false;
    TelegramSDK::getedContentSafearea = false;
    TelegramSDK::safeArea = {};
    TelegramSDK::contentSafeArea = {};
  }
};

TEST_F(TelegramSDKTest, WithoutTheMiniAppHostAnswersAreEmpty) {
  const auto area = TelegramSDK::GetSafeArea();
  EXPECT_EQ(area.left + area.top + area.right + area.bottom, 0.0f);
  EXPECT_EQ(TelegramSDK::GetPlatform(), "unknow");
  TelegramSDK::Vibrate(2);  // nothing to call, nothing happens
}

TEST_F(TelegramSDKTest, SafeAreasAreAskedOnceAndMissingMembersAreZero) {
  int asked = 0, askedContent = 0;
  std::vector<int> vibrations;
  platform::HostFunctions host;
  host.getSafeAreaInset = [&] { ++asked; return std::string(R"({"left":1.5,"top":44,"right":0,"bottom":34})"); };
  host.getContentSafeAreaInset = [&] { ++askedContent; return std::string(R"({"top":56})"); };
  host.getPlatform = [] { return std::string("ios"); };
  host.vibrate = [&](std::int32_t e) { vibrations.push_back(e); };
  platform::SetHostFunctions(host);

  // The second pass must be served from the cache, which is why both counters stand at 1 after two
  // rounds.
  for (int i = 0; i < 2; ++i) {
    const auto area = TelegramSDK::GetSafeArea();
    EXPECT_FLOAT_EQ(area.left, 1.5f);
    EXPECT_FLOAT_EQ(area.top, 44.0f);
    EXPECT_FLOAT_EQ(area.bottom, 34.0f);
    const auto content = TelegramSDK::GetContentSafeArea();
    EXPECT_FLOAT_EQ(content.top, 56.0f);
    EXPECT_FLOAT_EQ(content.left, 0.0f);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(askedContent, 1);
  EXPECT_EQ(TelegramSDK::GetPlatform(), "ios");
  TelegramSDK::Vibrate(3);
  // A negative value reaches the host unchanged; the bridge neither clamps nor drops it.
  TelegramSDK::Vibrate(-1);
  EXPECT_EQ(vibrations, (std::vector<int>{3, -1}));
}

TEST_F(TelegramSDKTest, AnEmptyOrMalformedAnswerGivesZeros) {
  testing::LogCapture log;
  platform::HostFunctions host;
  host.getSafeAreaInset = [] { return std::string(); };
  host.getContentSafeAreaInset = [] { return std::string("<html>"); };
  platform::SetHostFunctions(host);
  const auto area = TelegramSDK::GetSafeArea();
  EXPECT_EQ(area.left + area.top + area.right + area.bottom, 0.0f);
  const auto content = TelegramSDK::GetContentSafeArea();
  EXPECT_EQ(content.left + content.top + content.right + content.bottom, 0.0f);
  // Two unusable answers were read, yet together they log a single exception.
  EXPECT_EQ(log.Texts(platform::LogType::Exception).size(), 1u);
}

}  // namespace
}  // namespace crisp
