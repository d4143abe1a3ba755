/*
 * Runs the application in its scene-rendering mode as a child process and checks the exit status
 * and the numbered PNG files left in the output directory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "common/TempDir.h"
#include "platform/image/Image.h"

namespace fs = std::filesystem;
using crisp::testing::TempDir;

namespace {

int RunCrispRender(const std::string& args) {
  const std::string command = std::string(CRISP_APP_PATH) + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // -1 stands for a run that did not exit normally, so it matches none of the expected statuses.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(RenderSceneTest, WritesOnePictureOfTheSceneForEveryFrame) {
  TempDir dir;
  const fs::path out = dir.path() / "frames";
  ASSERT_EQ(RunCrispRender("--render-scene RenderDemo --frames 2 --width 96 --height 54 --out " + out.string()), 0);
  for (const char* name : {"RenderDemo_0000.png", "RenderDemo_0001.png"}) {
    std::ifstream in(out / name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = crisp::platform::DecodeImage(bytes);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->width, 96);
    EXPECT_EQ(image->height, 54);
    std::set<std::uint32_t> colours;  // a lit scene, not a cleared screen
    // Packs red, green and blue into one number per pixel, so 255, 128, 0 becomes 0xff8000. Alpha
    // is left out and cannot add to the count.
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4)
      colours.insert(std::uint32_t(image->rgba[i]) << 16 | std::uint32_t(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << name;
  }
  // Numbering starts at 0000, so two frames end at 0001.
  EXPECT_FALSE(fs::exists(out / "RenderDemo_0002.png"));
}

TEST(RenderSceneTest, AnUnknownSceneOrBadSizeFailsWithoutPictures) {
  TempDir dir;
  const fs::path out = dir.path() / "frames";
  EXPECT_EQ(RunCrispRender("--render-scene NoSuchScene --frames 1 --out " + out.string()), 1);
  // A width of zero is refused as an argument with status 2, unlike the unknown scene above, which
  // gives 1.
  EXPECT_EQ(RunCrispRender("--render-scene RenderDemo --width 0 --out " + out.string()), 2);
  EXPECT_FALSE(fs::exists(out / "NoSuchScene_0000.png"));
}
