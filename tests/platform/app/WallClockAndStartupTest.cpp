/*
 * Checks the date texts against a fixed time and the live clock, and the startup hooks against a
 * recorded order of calls. The hook list is shared by the process, so the test resets it before
 * and after use.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "common/LogCapture.h"
#include "platform/app/StartupHooks.h"
#include "platform/app/WallClock.h"

using namespace crisp::platform;

TEST(WallClockTest, GeneralAndFileSuffixForms) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and prints as 03.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 9;
  t.tm_min = 41;
  t.tm_sec = 7;
  EXPECT_EQ(WallClock::FileSuffix(t), "_2024_0315_09_41_07");
  EXPECT_EQ(WallClock::GeneralText(t), "2024-03-15 09:41:07");
  EXPECT_TRUE(std::regex_match(WallClock::NowFileSuffix(), std::regex(R"(_\d{4}_\d{4}_\d{2}_\d{2}_\d{2})")));
  auto ms = WallClock::UtcMilliseconds();
  // The two clocks are read one after the other and std::time drops the fraction of a second,
  // hence the tolerance.
  EXPECT_NEAR(static_cast<double>(ms) / 1000.0, static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(StartupHooksTest, PhasesRunTheirHooksOnceInRegistrationOrderAndFailuresAreLogged) {
  StartupHooks::Reset();
  crisp::testing::LogCapture capture;
  std::vector<std::string> order;
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "SysLogger.Initialize", [&] { order.push_back("logger"); });
  StartupHooks::Register(StartupPhase::AfterAssembliesLoaded, "PathKit.Initialize", [&] { order.push_back("path"); });
  // A throwing hook is logged and still listed as run, and the hook registered after it runs all
  // the same.
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "Broken", [] { throw std::runtime_error("hook failed"); });
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "CollisionMatrixKit.Initialize", [&] {
    order.push_back("collision");
  });
  // The name is already taken in this phase, so this registration is ignored and "twice" never
  // reaches the order.
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "SysLogger.Initialize", [&] { order.push_back("twice"); });

  EXPECT_EQ(StartupHooks::Run(StartupPhase::AfterAssembliesLoaded), (std::vector<std::string>{"PathKit.Initialize"}));
  EXPECT_TRUE(StartupHooks::Run(StartupPhase::BeforeSceneLoad).empty());
  EXPECT_EQ(StartupHooks::Run(StartupPhase::AfterSceneLoad),
            (std::vector<std::string>{"SysLogger.Initialize", "Broken", "CollisionMatrixKit.Initialize"}));
  EXPECT_TRUE(StartupHooks::Run(StartupPhase::AfterSceneLoad).empty());
  EXPECT_EQ(order, (std::vector<std::string>{"path", "logger", "collision"}));
  EXPECT_EQ(capture.Texts(LogType::Exception), (std::vector<std::string>{"std::runtime_error: hook failed"}));
  // The hooks hold references to the local order, so they must be gone before it is.
  StartupHooks::Reset();
}
