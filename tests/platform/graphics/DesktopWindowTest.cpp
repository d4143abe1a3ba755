#include "platform/graphics/DesktopWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/LogCapture.h"

namespace crisp::platform {
namespace {

// Without a display there is no window, and saying so is not an error; with one, a frame shows.
TEST(DesktopWindowTest, OpensOnlyWhereADisplayExists) {
  testing::LogCapture log;
  std::string error;
  auto window = DesktopWindow::Open("Crisp test", 160, 120, &error);
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
  if (!display) {
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    return;
  }
  ASSERT_NE(window, nullptr) << error;
  window->Present(Image::Filled(160, 120, 0x3366CCFFu));
  EXPECT_TRUE(window->PumpEvents(160, 120));
}

}  // namespace
}  // namespace crisp::platform
