// Launches of the application itself, each in a child process with its own persistent and
// packaged directories, against nginx serving content from the content tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "LaunchFixture.h"
#include "common/ContentFolder.h"
#include "platform/module/AbiDescriptor.h"

namespace crisp::testing {
namespace {

// Declared early because the two types need each other: a case's callback takes the fixture, and
// the fixture is parameterised on the case.
class AppLaunchTest;

// One row of the launch table. The texts in `logged` and `notLogged` are searched as substrings of
// the child's log file, so part of an entry is enough for a match. `tamperInstalledModule` stands
// last with a default, so rows that leave the bundle alone can omit it.
struct AppCase {
  const char* name;
  const char* packagedVersion;  // installed content (without the module when `moduleOnServerOnly`)
  const char* serverVersion;    // nullptr: no content server configured
  // Takes the module out of the installed build only, after `changeContent` has run. A launch that
  // then loads the module must have downloaded it.
  bool moduleOnServerOnly;
  std::function<void(AppLaunchTest&, Content&)> changeContent;  // both sides' content
  std::vector<std::string> logged;
  std::vector<std::string> notLogged;
  bool tamperInstalledModule = false;  // a byte added to the installed module's bundle file
};

// Test listings name the case, not its bytes.
void PrintTo(const AppCase& c, std::ostream* os) { *os << c.name; }

const std::string kNotFound = "ass not found ";
// Must equal the key GoodContent() uses for the module: erasing a key the map does not hold does
// nothing, and the case would then run on intact content.
const std::string kModulePath = "Assets/Content/Dll/Hotfix.dll.bytes";
void Unchanged(AppLaunchTest&, Content&) {}

class AppLaunchTest : public LaunchFixture, public ::testing::WithParamInterface<AppCase> {
 public:
  // Packed() is protected and the table's lambdas are not members, so they reach it through this
  // public forwarder.
  std::string PackedOf(const std::string& bytes) { return Packed(bytes); }

 protected:
  // The start scene with Bootstrap and the service templates, as a shipped application has them.
  void WritePackagedData(const std::string& cdn) {
    // An ofstream does not create missing directories, so the parent is made first.
    const auto write = [&](const std::string& relative, const std::string& text) {
      std::filesystem::create_directories((packaged.path() / relative).parent_path());
      std::ofstream(packaged.path() / relative, std::ios::binary | std::ios::trunc) << text;
    };
    write("Scenes/Start.json",
          R"({"name":"Start","roots":[{"name":"Bootstrap","components":[{"type":"Bootstrap","fields":{"hotfixAssembly":"Hotfix.dll"}}]}]})");
    write("Resources/Core/SysAsset.json", R"({"name":"SysAsset","components":[{"type":"SysAsset","fields":{"expire":10}}]})");
    write("Resources/Core/MgrReport.json", R"({"name":"MgrReport","components":[{"type":"MgrReport","fields":{"url":""}}]})");
    // The address is spliced into the JSON without escaping, so it must hold no quote or
    // backslash. An empty one stands for no content server.
    write("Resources/Core/MgrUpgrade.json",
          R"({"name":"MgrUpgrade","components":[{"type":"MgrUpgrade","fields":{"cdn":")" + cdn +
              R"(","retryDelayMin":0.05,"retryDelayMax":0.2,"requestTimeout":5}}]})");
  }
};

// The edit runs before the copy is taken, so installed and served content differ only by the
// module, and only where the case asks for it. Each case expects exit code 0, even those whose
// module is refused, so the log texts are what tell the outcomes apart.
TEST_P(AppLaunchTest, RunsToItsEnd) {
  const AppCase& c = GetParam();
  Content full = GoodContent();
  c.changeContent(*this, full);
  Content installed = full;
  if (c.moduleOnServerOnly) installed.erase(kModulePath);
  Install(Build(installed, c.packagedVersion));
  // Done after Install, when the bundle file is in place. Appending leaves the original bytes as
  // they were but changes the file's length and digest.
  if (c.tamperInstalledModule) std::ofstream(SysAssetBundleFile(kModulePath), std::ios::binary | std::ios::app) << "x";
  if (c.serverVersion) Serve(Build(full, c.serverVersion));
  WritePackagedData(c.serverVersion ? nginx.Url("") : "");
  // The frame limit ends the run whatever state the launch reaches, so a refused module cannot
  // keep the child alive.
  const ToolRun run = RunContentTool(CRISP_APP_PATH, {"--persistent-dir", persistent.str(), "--packaged-dir",
                                                      packaged.str(), "--frames", "300"});
  // The launch ran in another process, so its log is read from the file it left in its persistent
  // directory.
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
  // The 300 frames are only an upper limit here: this line missing from the log shows that the run
  // stopped before using them up.
  EXPECT_EQ(logText.find("crisp: ran 300 frames"), std::string::npos) << logText;
}

INSTANTIATE_TEST_SUITE_P(
    App, AppLaunchTest,
    ::testing::Values(
        AppCase{"NoContentServer", "1.0.1", nullptr, false, Unchanged,
                {"content is current, starting warm", "launcher: module Hotfix.dll loaded with 2 types"}, {"Downloading"}},
        AppCase{"Update", "1.0.1", "1.0.2", true, Unchanged,
                {"launcher: Downloading", "launcher: module Hotfix.dll loaded with 2 types"}, {"ass not found"}},
        // Headless, the notice is answered at once: the application quits with 0, nothing loaded.
        AppCase{"NewVersion", "1.0.1", "1.1.0", false, Unchanged,
                {"A new version has been detected, please download again!"}, {"LoadMetadataForAOTAssembly", "launcher: module"}},
        AppCase{"MissingModule", "1.0.1", nullptr, false, [](AppLaunchTest&, Content& c) { c.erase(kModulePath); },
                {kNotFound}, {"launcher: module"}},
        // A missing descriptor is only logged; the module still loads.
        AppCase{"MissingMetadata", "1.0.1", nullptr, false,
                [](AppLaunchTest&, Content& c) { c.erase("Assets/Content/Core/System.dll.bytes"); },
                {"Dll [System.dll] not found  ", "launcher: module Hotfix.dll loaded with 2 types"}, {kNotFound}},
        AppCase{"CorruptModule", "1.0.1", nullptr, false, [](AppLaunchTest&, Content& c) { c[kModulePath] = "garbage"; },
                {kNotFound}, {"launcher: module"}},
        AppCase{"TamperedModule", "1.0.1", nullptr, false, Unchanged, {kNotFound, "the index lists"}, {"launcher: module"}, true},
        AppCase{"AbiMismatch", "1.0.1", nullptr, false,
                [](AppLaunchTest& f, Content& c) {
                  // Only the framework version differs from a good descriptor, so the version
                  // comparison is what refuses it.
                  platform::AbiDescriptor other = platform::RunningFrameworkAbi("Library.dll");
                  other.frameworkVersion = "9.9.9";
                  // Packed here because Build() converts only its own placeholders and writes
                  // other values unchanged.
                  c["Assets/Content/Core/Library.dll.bytes"] = f.PackedOf(platform::WriteAbiDescriptor(other));
                },
                {"LoadMetadataForAOTAssembly:Library.dll. ret:FrameworkVersionMismatch ", kNotFound}, {"launcher: module"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace crisp::testing
