// A game team's path: install the framework, build a module with find_package(Crisp), load it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/EngineFixture.h"
#include "common/TempDir.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/GameObject.h"
#include "platform/module/GameModule.h"

namespace crisp {
namespace {

// Zero means that the command succeeded. Each run overwrites the log, so after a failure it holds
// the output of the failing command alone.
int RunLogged(const std::string& command, const std::string& logPath) {
  return std::system((command + " > '" + logPath + "' 2>&1").c_str());
}

// A file that can't be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class InstalledFrameworkTest : public testing::EngineFixture {};

// The steps build on each other: install into a temporary prefix, configure and build the game
// against that prefix, then load the result. Each is an ASSERT, so the first failure ends the test
// and a failed command prints its log.
TEST_F(InstalledFrameworkTest, AGameModuleBuildsAgainstTheInstalledPackageAndLoads) {
  testing::TempDir dir;
  const std::string prefix = dir / "prefix";
  const std::string build = dir / "game-build";
  const std::string log = dir / "log.txt";
  // The quotes keep a path with spaces together as one shell word.
  const std::string cmake = std::string("'") + CRISP_CMAKE_COMMAND + "'";

  ASSERT_EQ(RunLogged(cmake + " --install '" CRISP_BUILD_DIR "' --prefix '" + prefix + "'", log), 0) << ReadText(log);
  // Two spot checks on the installed tree, so that a missing package file or header is reported
  // here and not as a configure or compile error.
  ASSERT_TRUE(std::ifstream(prefix + "/lib/cmake/Crisp/CrispConfig.cmake").good());
  ASSERT_TRUE(std::ifstream(prefix + "/include/crisp/platform/core/MonoBehaviour.h").good());

  // The consumer's build is strict on purpose: the installed headers must not warn.
  ASSERT_EQ(RunLogged(cmake + " -S '" CRISP_DEMO_GAME_DIR "' -B '" + build + "' -DCMAKE_PREFIX_PATH='" + prefix +
                    "' -DCMAKE_CXX_FLAGS='-Wall -Wextra -Werror'",
                log),
            0)
      << ReadText(log);
  ASSERT_EQ(RunLogged(cmake + " --build '" + build + "'", log), 0) << ReadText(log);

  // Binary mode and stream iterators take the library byte for byte, since the loader is given its
  // contents and not its path.
  std::ifstream file(build + "/libDemoGame.so", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  platform::RegisterCoreTypes();
  std::string error;
  const platform::GameModule* module = platform::LoadGameModule(bytes, "DemoGame", &error);
  ASSERT_NE(module, nullptr) << error;
  const platform::Type* game = module->FindType("DemoGame");
  ASSERT_NE(game, nullptr);
  auto* go = platform::GameObject::Create("game");
  EXPECT_NE(go->AddComponent(*game), nullptr);
  // Nothing is checked after these frames; the test only needs them to run through with the
  // module's component attached.
  StepFrames(3);
}

}  // namespace
}  // namespace crisp
