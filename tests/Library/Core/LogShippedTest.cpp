// The shipped build of Log: Debug is compiled out, the other levels stay.
#define CRISP_SHIPPED 1
#include <gtest/gtest.h>

#include "Library/Core/Log.h"
#include "common/LogCapture.h"

TEST(LogShippedTest, DebugEmitsNothingAndInfoStillLogs) {
  static_assert(!crisp::Log::DebugEnabled);
  crisp::testing::LogCapture capture;
  crisp::Log::Debug("gone", 1);
  crisp::Log::Info("kept");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"kept "}));
}
