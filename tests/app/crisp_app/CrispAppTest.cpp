/*
 * Runs the built application and the demo script as child processes and judges them by exit
 * status, log file, printed output and frame pictures. Each test keeps persistent data in its own
 * temporary directory, so logs of different tests do not mix. Log checks depend on the order or
 * the number of entries, because several runs may append to one file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/TempDir.h"
#include "platform/image/Image.h"

namespace fs = std::filesystem;
using crisp::testing::TempDir;

namespace {

// Runs the application with `env` before the command; returns its exit status.
int RunCrisp(const std::string& env, const std::string& args) {
  // The shell interprets this line, so env works as a variable assignment for the one command and
  // args is split at spaces.
  std::string command = env + " " CRISP_APP_PATH " " + args + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // -1 marks a run that did not exit normally, for example one ended by a signal; it cannot be
  // confused with a real status, which is 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Regular expression for the start of a log entry: five spaces, the tag and a timestamp. The
// expected texts are appended to it.
const std::string kEntry = R"(     \[Log\]\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\])";

}  // namespace

TEST(CrispAppTest, RunsTheStartSceneForTheFramesAndLeavesTheLogWhereTheEnvironmentPoints) {
  TempDir dir;
  const fs::path data = dir.path() / "elsewhere";
  // Headless: the splash ends at once, so the launch reaches its version check within the frames.
  ASSERT_EQ(RunCrisp("CRISP_PERSISTENT_DIR=" + data.string(), "--frames 25 --no-windows"), 0);
  const std::string log = ReadAll(data / "Log.log");
  // In this order, with the launcher's own entries between them (the packaged data has no
  // content, so the launch stays at the manifest).
  std::size_t at = 0;
  // Each entry is a pattern searched for in the log after the previous match, which enforces the
  // order while allowing other lines between. The trailing space and the added newline tie the
  // pattern to the end of its line.
  for (const std::string& entry :
       {kEntry + "crisp: start scene Start loaded with 4 root objects ", kEntry + "crisp: persistent data in " + data.string() + " ",
        kEntry + "DemoHeartbeat: started in scene Start on Heartbeat ", kEntry + "launcher: Checking ",
        kEntry + "launcher: ManifestLoading ", kEntry + R"(DemoHeartbeat: frame 20 real time [0-9.E+-]+ )",
        kEntry + "crisp: ran 25 frames, quitting "}) {
    std::smatch found;
    const std::string rest = log.substr(at);
    ASSERT_TRUE(std::regex_search(rest, found, std::regex(entry + "\n"))) << entry << "\n" << log;
    // The match position is relative to rest, so adding position and length moves at just past the
    // matched newline.
    at += std::size_t(found.position(0) + found.length(0));
  }
  // The quitting entry must be the last thing in the log: nothing may follow the final match.
  EXPECT_EQ(at, log.size()) << log;
}

TEST(CrispAppTest, OptionWinsOverTheEnvironmentAndARunAppendsToTheLog) {
  TempDir dir;
  const fs::path option = dir.path() / "option", env = dir.path() / "env";
  ASSERT_EQ(RunCrisp("CRISP_PERSISTENT_DIR=" + env.string(), "--frames 3 --persistent-dir " + option.string()), 0);
  // The second run uses the "=" spelling of the same options and the same directory, so two
  // closing entries show both that the spelling works and that the log is not truncated.
  ASSERT_EQ(RunCrisp("CRISP_PERSISTENT_DIR=" + env.string(), "--frames=3 --persistent-dir=" + option.string()), 0);
  EXPECT_FALSE(fs::exists(env / "Log.log"));
  const std::string log = ReadAll(option / "Log.log");
  std::size_t runs = 0;
  for (std::size_t at = log.find("crisp: ran 3 frames"); at != std::string::npos; at = log.find("crisp: ran 3 frames", at + 1))
    ++runs;
  EXPECT_EQ(runs, 2u);
}

TEST(CrispAppTest, BadArgumentsAndAMissingSceneFailWithTheirExitCodes) {
  TempDir dir;
  const std::string env = "CRISP_PERSISTENT_DIR=" + dir.str();
  // Status 2 stands for an argument value that is refused, status 1 for a scene that cannot be
  // loaded, here because its name is unknown or the packaged directory does not contain it.
  EXPECT_EQ(RunCrisp(env, "--frames many"), 2);
  EXPECT_EQ(RunCrisp(env, "--frames -1"), 2);
  EXPECT_EQ(RunCrisp(env, "--width 0 --frames 1"), 2);
  EXPECT_EQ(RunCrisp(env, "--scene NoSuchScene --frames 1"), 1);
  EXPECT_EQ(RunCrisp(env, "--packaged-dir " + dir.str() + " --frames 1"), 1);
}

TEST(DemoScriptTest, LaunchesColdThenWarmAgainstItsOwnContentServer) {
  TempDir dir;
  // The script path is relative, hence the cd first; with && the script does not start if that
  // fails. Output goes to a file so that failed checks can print it.
  const std::string command = "cd " CRISP_SOURCE_DIR " && CRISP_PERSISTENT_DIR=" + dir.str() +
                              " CRISP_FRAMES_DIR=" + (dir.path() / "frames").string() + " bash scripts/demo.sh " CRISP_BUILD_DIR " > " + (dir.path() / "demo.out").string() + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = ReadAll(dir.path() / "demo.out");
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
  const std::string log = ReadAll(dir.path() / "Log.log");
  // The cold run downloads and shows its progress; both runs load the module and end the game.
  EXPECT_NE(out.find("download [##############################] 100%"), std::string::npos) << out;
  EXPECT_NE(log.find("launcher: nothing to download, starting warm"), std::string::npos) << log;
  // Both launches write to the same log, so one finished game from each makes two entries.
  std::size_t games = 0;
  for (std::size_t at = log.find("demo game: done after 180 frames"); at != std::string::npos;
       at = log.find("demo game: done after 180 frames", at + 1))
    ++games;
  EXPECT_EQ(games, 2u) << log;
  EXPECT_NE(log.find("LoadMetadataForAOTAssembly:Library.dll. ret:OK"), std::string::npos);
  // The cold run's frames: whole pictures of the screen, each showing something.
  for (const char* frame : {"splash", "loading", "game"}) {
    const std::string bytes = ReadAll(dir.path() / "frames" / (std::string(frame) + ".png"));
    const auto image = crisp::platform::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image.has_value()) << frame;
    EXPECT_EQ(image->width, 1280) << frame;
    EXPECT_EQ(image->height, 720) << frame;
    std::size_t differing = 0;
    // Compares red, green and blue with those of the first pixel and leaves out alpha, the fourth
    // byte.
    for (std::size_t i = 0; i + 4 <= image->rgba.size(); i += 4)
      if (std::memcmp(&image->rgba[i], image->rgba.data(), 3) != 0) ++differing;
    // Dividing by 4 turns bytes into pixels, and by 100 takes one percent: of 1280 x 720 = 921600
    // pixels, more than 9216 must differ from the first.
    EXPECT_GT(differing, image->rgba.size() / 4 / 100) << frame << " is nearly one flat colour";
  }
  EXPECT_NE(out.find("frames of the cold run:"), std::string::npos) << out;
}
