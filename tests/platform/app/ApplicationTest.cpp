/*
 * Checks process-wide application state: the persistent and packaged directories, command line
 * options, the quit request and the platform. That state outlives a single test, so the quit and
 * platform cases clear or restore what they set. The persistent directory is resolved in a forked
 * child, which prints its answer into output the parent has captured.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "common/TempDir.h"
#include "platform/app/Application.h"

using crisp::platform::Application;
using crisp::platform::RuntimePlatform;
using crisp::testing::TempDir;

namespace {

// Resolution of the persistent directory runs once per process, so each case runs in a child.
std::string ResolveInChild(std::vector<std::string> args, std::vector<std::pair<const char*, const char*>> env) {
  std::string result;
  // Capturing starts before the fork so that the child inherits the redirected stdout and its line
  // lands in the parent's capture.
  testing::internal::CaptureStdout();
  pid_t pid = fork();
  if (pid == 0) {
    for (auto& [name, value] : env) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    // The pointers borrow from args, which stays unchanged while they are in use.
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Application::Initialize(static_cast<int>(argv.size()), argv.data());
    std::string path = Application::persistentDataPath();
    std::printf("%s|%d\n", path.c_str(), std::filesystem::is_directory(path) ? 1 : 0);
    // _Exit skips the flushing of stdio buffers, so without this the line would be lost. Leaving
    // through _Exit also keeps the child from running on into the remaining tests.
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  // The child must have ended before the capture is read. Its status is not looked at: a child
  // that dies early prints no line, and the comparison in the test fails.
  waitpid(pid, &status, 0);
  result = testing::internal::GetCapturedStdout();
  if (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}

}  // namespace

TEST(ApplicationTest, PersistentDirectoryComesFromOptionThenEnvironmentThenUserDefaultAndIsCreated) {
  TempDir dir;
  std::string opt = dir / "from-option", env = dir / "from-env", xdg = dir / "xdg", home = dir / "home";
  struct Case {
    std::vector<std::string> args;
    const char* env;
    const char* xdg;
    std::string expected;
  };
  // Each source is tried while the weaker ones are set as well, then taken away to let the next
  // one win. The second case also shows the trailing slash being dropped.
  for (const Case& c : std::vector<Case>{
           {{"crisp", "--persistent-dir", opt}, env.c_str(), xdg.c_str(), opt},
           {{"crisp", "--persistent-dir=" + opt + "/"}, env.c_str(), xdg.c_str(), opt},
           {{"crisp"}, env.c_str(), xdg.c_str(), env},
           {{"crisp"}, nullptr, xdg.c_str(), xdg + "/crisp"},
           {{"crisp"}, nullptr, nullptr, home + "/.local/share/crisp"},
       }) {
    EXPECT_EQ(ResolveInChild(c.args, {{"CRISP_PERSISTENT_DIR", c.env}, {"XDG_DATA_HOME", c.xdg}, {"HOME", home.c_str()}}),
              c.expected + "|1");
  }
}

TEST(ApplicationTest, CommandLineOptionsAndPackagedDirectory) {
  const char* argv[] = {"crisp", "--packaged-dir", "/opt/game/packaged", "--frames=30", "--flag"};
  Application::Initialize(5, argv);
  EXPECT_EQ(Application::CommandLineArgs().size(), 5u);
  EXPECT_EQ(Application::GetOption("frames"), "30");
  // An option without a value gives an empty text, while one that was not passed gives nullopt.
  // The name is accepted with or without its dashes.
  EXPECT_EQ(Application::GetOption("--flag"), "");
  EXPECT_EQ(Application::GetOption("missing"), std::nullopt);
  EXPECT_EQ(Application::packagedDataPath(), "/opt/game/packaged");
  Application::OverridePackagedDataPath("/tmp/other/");
  EXPECT_EQ(Application::packagedDataPath(), "/tmp/other");
}

TEST(ApplicationTest, QuitKeepsTheFirstExitCodeAndCanBeCleared) {
  Application::ClearQuitRequest();
  EXPECT_FALSE(Application::IsQuitRequested());
  EXPECT_EQ(Application::ExitCode(), 0);
  // Joining at once puts the request for 3 before the one for 5, and shows that a quit from
  // another thread counts.
  std::thread([] { Application::Quit(3); }).join();
  Application::Quit(5);
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_EQ(Application::ExitCode(), 3);
  Application::ClearQuitRequest();
  EXPECT_FALSE(Application::IsQuitRequested());
}

TEST(ApplicationTest, PlatformIsTheLinuxPlayerUnlessOverridden) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_TRUE(crisp::platform::IsDesktopPlayer(Application::platform()));
  Application::OverridePlatform(RuntimePlatform::Android);
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_FALSE(crisp::platform::IsEditor(RuntimePlatform::Android));
  // Puts the real platform back for whichever test runs next in this process.
  Application::OverridePlatform(RuntimePlatform::LinuxPlayer);
}
