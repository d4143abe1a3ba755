/*
 * Opens the device for each test and resets the target, render state and statistics left by
 * earlier ones.
 */
#include "GpuFixture.h"

#include <string>

namespace crisp::testing {

void GpuFixture::SetUp() {
  std::string error;
  device_ = platform::GraphicsDevice::Open(&error);
  ASSERT_NE(device_, nullptr) << error;
  device_->SetRenderTarget(nullptr);
  device_->SetRenderState({});
  device_->ResetStats();
}

}  // namespace crisp::testing
