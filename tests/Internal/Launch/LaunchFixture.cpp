/*
 * Prepares an engine for a launch test, makes real content with the content tool and starts the
 * launcher on it. A test takes GoodContent(), edits the map if it wants a defect, passes it to
 * Build(), and hands the output folder to Install(), Serve() or both. StartLauncher() comes after
 * that, and the test then steps frames until the state it waits for. The data paths, the quit
 * request and the window presenter are shared by the whole process, so SetUp() points them at this
 * test's own objects.
 */
#include "LaunchFixture.h"

#include <cstdio>
#include <fstream>

#include "Internal/Launch/LauncherTypes.h"
#include "Internal/MgrUpgrade.h"
#include "Internal/Report/MgrReport.h"
#include "Library/Core/SysAsset.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/FileKit.h"
#include "Library/Kit/PathKit.h"
#include "common/ContentFolder.h"
#include "common/UpdateContent.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/module/AbiDescriptor.h"

namespace crisp::testing {

void LaunchFixture::SetUp() {
  EngineFixture::SetUp();
  RegisterFrameworkTypes();
  RegisterLauncherTypes();
  PathKit::persistentDataPath = persistent.str();
  platform::Application::OverridePackagedDataPath(packaged.str());
  // The request outlives a test, so one left by an earlier test must not count in this one.
  platform::Application::ClearQuitRequest();
  LauncherWindowHost::Install(presenter);
}

void LaunchFixture::TearDown() {
  // The captured log is printed only for a failed test, where it shows how far the launch came.
  if (HasFailure()) {
    for (const std::string& text : log.Texts()) std::fprintf(stderr, "log: %s\n", text.c_str());
  }
  LauncherWindowHost::Install(nullptr);
  EngineFixture::TearDown();
  PathKit::persistentDataPath.clear();
  platform::Application::ClearQuitRequest();
}

std::string LaunchFixture::ModuleBytes() { return ReadWholeFile(CRISP_TEST_MODULE_PATH); }

std::string LaunchFixture::Packed(const std::string& bytes) {
  const std::string plain = (work.path() / "plain.bin").string();
  const std::string packed = (work.path() / "packed.bin").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // compressed. Both file names are reused by the next call, which is why the result is returned
  // as bytes and not as a path.
  std::ofstream(plain, std::ios::binary) << bytes;
  EXPECT_TRUE(FileKit::CompressLZMA(plain, packed));
  return ReadWholeFile(packed);
}

Content LaunchFixture::GoodContent() {
  Content content;
  for (const std::string& name : Bootstrap::AOTMetaAssemblyNames())
    content["Assets/Content/Core/" + name + ".bytes"] = "descriptor:" + name;
  content["Assets/Content/Dll/Hotfix.dll.bytes"] = "module";
  content["Assets/Content/Core/HotfixEntry.prefab"] =
      R"({"name":"HotfixEntry","components":[{"type":"ModuleGreeter","fields":{"greetings":5}}]})";
  return content;
}

std::filesystem::path LaunchFixture::Build(const Content& content, const std::string& version) {
  // The counter gives each build its own folder, build1, build2 and so on, so a test can hold an
  // old and a new version side by side.
  const std::filesystem::path dir = work.path() / ("build" + std::to_string(++builds));
  ContentFolder folder((dir / "content").string());
  for (const auto& [path, bytes] : content) {
    // A value that is no placeholder is written unchanged, which is how "garbage" gets into a
    // bundle unpacked. For "descriptor:System.dll", substr(11) skips the prefix and leaves
    // "System.dll".
    std::string data = bytes;
    // Placeholders become the real packed bytes, so tables stay readable.
    if (bytes.rfind("descriptor:", 0) == 0)
      data = Packed(platform::WriteAbiDescriptor(platform::RunningFrameworkAbi(bytes.substr(11))));
    else if (bytes == "module")
      data = Packed(ModuleBytes());
    folder.Text(path, data);
  }
  const ToolRun run = RunContentTool(UpdateContent::ToolPath(),
                                     {"build", folder.root(), (dir / "out").string(), "--version", version});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  return dir / "out";
}

void LaunchFixture::Install(const std::filesystem::path& out) { UpdateContent::Install(out, packaged.path()); }
void LaunchFixture::Serve(const std::filesystem::path& out) { UpdateContent::Serve(out, nginx.Root()); }

// Bundle files are named by the hash of the asset path, so the path alone finds the file once a
// build is installed.
std::string LaunchFixture::SysAssetBundleFile(const std::string& assetPath) const {
  return (packaged.path() / "AB" / SysAsset::ComputePathHash(assetPath)).string();
}

void LaunchFixture::StartLauncher(bool withServer) {
  auto* upgrade = platform::GameObject::Create("MgrUpgrade")->AddComponent<MgrUpgrade>();
  upgrade->cdn = withServer ? nginx.Url("") : "";
  upgrade->retryDelayMin = 0.05f;
  upgrade->retryDelayMax = 0.2f;
  upgrade->requestTimeout = 5;
  platform::GameObject::Create("SysAsset")->AddComponent<SysAsset>();
  // `reportUrl` is read here, so a test has to set it before it starts the launcher.
  platform::GameObject::Create("MgrReport")->AddComponent<MgrReport>()->url = reportUrl;
  bootstrap = platform::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>();
}

bool LaunchFixture::StepUntilState(BootstrapState state, double dt) {
  return StepUntil([&] { return bootstrap->state() == state; }, dt);
}

}  // namespace crisp::testing
