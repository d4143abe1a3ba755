// The shipped form of the demo: a module built against the installed framework and loaded from
// its bytes must draw exactly the frame its sources draw when compiled into a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DemoWorld.h"
#include "common/GpuFixture.h"
#include "common/Screenshot.h"
#include "common/TempDir.h"
#include "platform/module/GameModule.h"

namespace crisp::testing {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs a command with its output in `log`; the exit status.
int Run(const std::string& command, const std::string& log) { return std::system((command + " > '" + log + "' 2>&1").c_str()); }

// Installs this build's framework and builds the demo module against it; the module's bytes.
std::vector<std::uint8_t> BuildDemoModule(const TempDir& dir) {
  const std::string cmake = std::string("'") + CRISP_CMAKE_COMMAND + "'";
  const std::string prefix = dir / "prefix", build = dir / "game", log = dir / "build.log";
  EXPECT_EQ(Run(cmake + " --install '" CRISP_BUILD_DIR "' --prefix '" + prefix + "'", log), 0) << ReadText(log);
  EXPECT_EQ(Run(cmake + " -S '" CRISP_DEMO_GAME_DIR "' -B '" + build + "' -DCMAKE_PREFIX_PATH='" + prefix +
                    "' -DCMAKE_BUILD_TYPE=RelWithDebInfo",
                log),
            0)
      << ReadText(log);
  EXPECT_EQ(Run(cmake + " --build '" + build + "'", log), 0) << ReadText(log);
  std::ifstream file(build + "/libDemoGame.so", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DemoModuleTest : public GpuFixture {};

TEST_F(DemoModuleTest, TheModuleLoadedFromItsBytesDrawsTheSameFrameAsItsSources) {
  TempDir build;
  const std::vector<std::uint8_t> bytes = BuildDemoModule(build);
  ASSERT_FALSE(bytes.empty());

  DemoWorld world;
  std::string error;
  const platform::GameModule* module = platform::LoadGameModule(bytes, "DemoGame", &error);
  ASSERT_NE(module, nullptr) << error;
  ASSERT_NE(module->FindType("DemoGame"), nullptr);
  ASSERT_NE(module->FindType("WinDemo"), nullptr);

  ASSERT_NE(world.StartGame(), nullptr);
  world.StepFrames(90);
  ASSERT_NE(world.Window(), nullptr);
  UiCapture capture;
  const platform::Image frame = capture.Render();
  SaveForViewing(frame, CRISP_SCREENSHOT_DIR, "demo_module");
  const ScreenshotResult match = CompareWithReference(frame, DemoReferenceFrame(), CRISP_SCREENSHOT_DIR, 16, 300);
  EXPECT_TRUE(match.matches) << match.message;
}

}  // namespace
}  // namespace crisp::testing
