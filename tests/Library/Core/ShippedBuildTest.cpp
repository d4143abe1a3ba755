// The shipped build: Log.Debug and profiling scopes are compiled out, the other log levels stay.
#define CRISP_SHIPPED 1
#include <gtest/gtest.h>

#include "Library/Core/Log.h"
#include "common/LogCapture.h"

TEST(ShippedBuildTest, DebugEmitsNothingAndInfoStillLogs) {
  static_assert(!crisp::Log::DebugEnabled);
  crisp::testing::LogCapture capture;
  crisp::Log::Debug("gone", 1);
  crisp::Log::Info("kept");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"kept "}));
}

#include "Library/Core/ProfilerSampleScrope.h"

TEST(ShippedBuildTest, ProfilerScopesDoNothing) {
  crisp::platform::Profiler::Reset();
  {
    crisp::ProfilerSampleScrope sample("Shipped");
    EXPECT_EQ(crisp::platform::Profiler::OpenSamples(), 0);
  }
  EXPECT_TRUE(crisp::platform::Profiler::Totals().empty());
}
