// Tests that draw: opens the process's graphics device once (headless) and fails the test with
// the reason when there is none. GPU objects made in a test must be destroyed before it ends.
#pragma once

#include <gtest/gtest.h>

#include "platform/graphics/GraphicsDevice.h"

namespace crisp::testing {

class GpuFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  platform::GraphicsDevice& device() { return *device_; }

 private:
  platform::GraphicsDevice* device_ = nullptr;
};

}  // namespace crisp::testing
