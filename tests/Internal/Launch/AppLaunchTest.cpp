// Launches of the application itself, each in a child process with its own persistent and
// packaged directories, against nginx serving content from the content tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LaunchFixture.h"
#include "common/ContentFolder.h"

namespace crisp::testing {
namespace {

struct AppCase {
  const char* name;
  const char* packagedVersion;  // installed content (without the module when `moduleOnServerOnly`)
  const char* serverVersion;    // nullptr: no content server configured
  bool moduleOnServerOnly;
  bool removeModule;            // neither side has the module
  std::vector<std::string> logged;
  std::vector<std::string> notLogged;
};

class AppLaunchTest : public LaunchFixture, public ::testing::WithParamInterface<AppCase> {
 protected:
  // The start scene with Bootstrap and the service templates, as a shipped application has them.
  void WritePackagedData(const std::string& cdn) {
    const auto write = [&](const std::string& relative, const std::string& text) {
      std::filesystem::create_directories((packaged.path() / relative).parent_path());
      std::ofstream(packaged.path() / relative, std::ios::binary | std::ios::trunc) << text;
    };
    write("Scenes/Start.json",
          R"({"name":"Start","roots":[{"name":"Bootstrap","components":[{"type":"Bootstrap","fields":{"hotfixAssembly":"Hotfix.dll"}}]}]})");
    write("Resources/Core/SysAsset.json", R"({"name":"SysAsset","components":[{"type":"SysAsset","fields":{"expire":10}}]})");
    write("Resources/Core/MgrReport.json", R"({"name":"MgrReport","components":[{"type":"MgrReport","fields":{"url":""}}]})");
    write("Resources/Core/MgrUpgrade.json",
          R"({"name":"MgrUpgrade","components":[{"type":"MgrUpgrade","fields":{"cdn":")" + cdn +
              R"(","retryDelayMin":0.05,"retryDelayMax":0.2,"requestTimeout":5}}]})");
  }
};

TEST_P(AppLaunchTest, RunsToItsEnd) {
  const AppCase& c = GetParam();
  Content full = GoodContent();
  if (c.removeModule) full.erase("Assets/Content/Dll/Hotfix.dll.bytes");
  Content installed = full;
  if (c.moduleOnServerOnly) installed.erase("Assets/Content/Dll/Hotfix.dll.bytes");
  Install(Build(installed, c.packagedVersion));
  if (c.serverVersion) Serve(Build(full, c.serverVersion));
  WritePackagedData(c.serverVersion ? nginx.Url("") : "");
  const ToolRun run = RunContentTool(CRISP_APP_PATH, {"--persistent-dir", persistent.str(), "--packaged-dir",
                                                      packaged.str(), "--frames", "300"});
  const std::string logText = ReadWholeFile((persistent.path() / "Log.log").string());
  EXPECT_EQ(run.exitCode, 0) << run.err << logText;
  for (const std::string& text : c.logged) EXPECT_NE(logText.find(text), std::string::npos) << text << "\n" << logText;
  for (const std::string& text : c.notLogged) EXPECT_EQ(logText.find(text), std::string::npos) << text << "\n" << logText;
}

// What the launch benchmark relies on: the line on stdout at the clone, and no game frame after it.
TEST_F(AppLaunchTest, QuitAfterEntryEndsTheRunAtTheEntryTemplate) {
  Install(Build(GoodContent(), "1.0.1"));
  WritePackagedData("");
  const ToolRun run = RunContentTool(CRISP_APP_PATH, {"--persistent-dir", persistent.str(), "--packaged-dir",
                                                      packaged.str(), "--frames", "300", "--quit-after-entry"});
  const std::string logText = ReadWholeFile((persistent.path() / "Log.log").string());
  EXPECT_EQ(run.exitCode, 0) << run.err << logText;
  EXPECT_NE(run.out.find("crisp: entry template cloned; main_ms "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" peak_rss_kb "), std::string::npos) << run.out;
  EXPECT_NE(logText.find("launcher: Started"), std::string::npos) << logText;
  EXPECT_EQ(logText.find("crisp: ran 300 frames"), std::string::npos) << logText;
}

INSTANTIATE_TEST_SUITE_P(
    App, AppLaunchTest,
    ::testing::Values(
        AppCase{"NoContentServer", "1.0.1", nullptr, false, false,
                {"content is current, starting warm", "launcher: module Hotfix.dll loaded with 2 types"}, {"Downloading"}},
        AppCase{"Update", "1.0.1", "1.0.2", true, false,
                {"launcher: Downloading", "launcher: module Hotfix.dll loaded with 2 types"}, {"ass not found"}},
        // Headless, the notice is answered at once: the application quits with 0, nothing loaded.
        AppCase{"NewVersion", "1.0.1", "1.1.0", false, false,
                {"A new version has been detected, please download again!"}, {"LoadMetadataForAOTAssembly", "launcher: module"}},
        AppCase{"MissingModule", "1.0.1", nullptr, false, true, {"ass not found"}, {"launcher: module"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace crisp::testing
