// The whole launch against real content from the content tool: version check, download,
// manifest, ABI descriptors, the module checked and loaded, the entry template cloned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Internal/Launch/Bootstrap.h"
#include "Internal/Loading/MgrLoading.h"
#include "LaunchFixture.h"
#include "Library/Core/SysAsset.h"
#include "common/ContentFolder.h"
#include "common/EmbeddedHttpServer.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/module/AbiDescriptor.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::testing {
namespace {

using LaunchTest = LaunchFixture;

// One defect, or none, in otherwise good content, and how the launch must end.
struct ModuleCase {
  const char* name;
  // Takes the base fixture because ModuleOutcomeTest is declared only further down. Lambdas that
  // need PackedOf() cast to it, which holds because this table is instantiated for that class
  // alone.
  std::function<void(LaunchFixture&, Content&)> edit;
  // Also decides whether an entry object is expected: Started requires one, any other end requires
  // none.
  BootstrapState ends;
  std::vector<std::string> logged;  // texts the log must hold (whole entries)
};

class ModuleOutcomeTest : public LaunchFixture, public ::testing::WithParamInterface<ModuleCase> {
 public:
  // Makes the protected Packed() callable from the table's lambdas.
  std::string PackedOf(const std::string& bytes) { return Packed(bytes); }
};

// There is no content server, so the launch works on the installed build alone and the edit is the
// only thing that varies between cases.
TEST_P(ModuleOutcomeTest, EndsAsExpected) {
  Content content = GoodContent();
  GetParam().edit(*this, content);
  Install(Build(content, "1.0.1"));
  StartLauncher(false);
  // Waits for either end, so a launch that ends in the wrong state fails at the next check with
  // both states shown, instead of running into the step limit.
  ASSERT_TRUE(StepUntil([&] { return Ended(); })) << BootstrapStateName(bootstrap->state());
  EXPECT_EQ(bootstrap->state(), GetParam().ends);
  for (const std::string& text : GetParam().logged) EXPECT_TRUE(log.Contains(text)) << text;
  if (GetParam().ends == BootstrapState::Started) {
    // The entry's component type lives in the module and resolved through the registry.
    ASSERT_NE(bootstrap->entry(), nullptr);
    EXPECT_EQ(bootstrap->entry()->name(), "HotfixEntry");
    // Looked up by name at run time, as the test has no compile-time use of the module's type. The
    // pointer is checked before it is dereferenced below.
    const platform::Type* greeter = platform::TypeRegistry::Instance().FindByName("ModuleGreeter");
    ASSERT_NE(greeter, nullptr);
    EXPECT_NE(bootstrap->entry()->GetComponent(*greeter), nullptr);
  } else {
    EXPECT_EQ(bootstrap->entry(), nullptr);
  }
}

// Compared with whole log entries, so the trailing space is part of the text.
const std::string kNotFound = "ass not found ";

// A missing descriptor does not stop the launch, but a mismatched one does. In AbiMismatch
// System.dll is still logged as OK, so one mismatch does not keep the other descriptors from being
// checked; it only keeps the module from loading.
INSTANTIATE_TEST_SUITE_P(
    Launch, ModuleOutcomeTest,
    ::testing::Values(
        ModuleCase{"Good", [](LaunchFixture&, Content&) {}, BootstrapState::Started,
                   {"LoadMetadataForAOTAssembly:Library.dll. ret:OK ", "LoadMetadataForAOTAssembly:StandardLibrary.dll. ret:OK "}},
        ModuleCase{"MissingMetadata", [](LaunchFixture&, Content& c) { c.erase("Assets/Content/Core/System.dll.bytes"); },
                   BootstrapState::Started,
                   {"Dll [System.dll] not found  ", "LoadMetadataForAOTAssembly:EngineCore.dll. ret:OK "}},
        ModuleCase{"MissingModule", [](LaunchFixture&, Content& c) { c.erase("Assets/Content/Dll/Hotfix.dll.bytes"); },
                   BootstrapState::Stopped, {kNotFound}},
        ModuleCase{"ModuleNotLzma", [](LaunchFixture&, Content& c) { c["Assets/Content/Dll/Hotfix.dll.bytes"] = "garbage"; },
                   BootstrapState::Stopped, {kNotFound}},
        ModuleCase{"ModuleNotALibrary",
                   [](LaunchFixture& f, Content& c) {
                     // Packed properly, so unpacking succeeds and the launch fails only because
                     // the result is no library. ModuleNotLzma covers the step before, where the
                     // bytes cannot be unpacked at all.
                     c["Assets/Content/Dll/Hotfix.dll.bytes"] = static_cast<ModuleOutcomeTest&>(f).PackedOf("not an ELF file");
                   },
                   BootstrapState::Stopped, {kNotFound}},
        ModuleCase{"AbiMismatch",
                   [](LaunchFixture& f, Content& c) {
                     // A valid descriptor with only its framework version changed. It is packed
                     // here because Build() leaves values other than its placeholders as they are.
                     platform::AbiDescriptor other = platform::RunningFrameworkAbi("Library.dll");
                     other.frameworkVersion = "9.9.9";
                     c["Assets/Content/Core/Library.dll.bytes"] =
                         static_cast<ModuleOutcomeTest&>(f).PackedOf(platform::WriteAbiDescriptor(other));
                   },
                   BootstrapState::Stopped,
                   {"LoadMetadataForAOTAssembly:Library.dll. ret:FrameworkVersionMismatch ",
                    "LoadMetadataForAOTAssembly:System.dll. ret:OK ", kNotFound}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LaunchTest, ATamperedModuleBundleIsNotLoaded) {
  Install(Build(GoodContent(), "1.0.1"));
  // The bundle file no longer has the digest the index lists for it.
  const std::string bundle = SysAssetBundleFile("Assets/Content/Dll/Hotfix.dll.bytes");
  // The file must be changed between Install and StartLauncher: it does not exist earlier, and
  // later the launch may already have read it.
  std::ofstream(bundle, std::ios::binary | std::ios::app) << "x";
  StartLauncher(false);
  ASSERT_TRUE(StepUntil([&] { return Ended(); }));
  EXPECT_EQ(bootstrap->state(), BootstrapState::Stopped);
  EXPECT_TRUE(log.Contains(kNotFound));
  EXPECT_TRUE(log.ContainsPart("the index lists"));
}

TEST_F(LaunchTest, NewContentIsDownloadedVerifiedAndStarted) {
  Content old = GoodContent();
  // The installed build lacks the module, so reaching Started proves that it came from the server.
  old.erase("Assets/Content/Dll/Hotfix.dll.bytes");
  Install(Build(old, "1.0.1"));
  Serve(Build(GoodContent(), "1.0.2"));
  StartLauncher(true);
  // Waiting for this state first shows that the launch passes through the download and does not go
  // straight to its end.
  ASSERT_TRUE(StepUntilState(BootstrapState::Downloading));
  ASSERT_TRUE(StepUntil([&] { return Ended(); }));
  EXPECT_EQ(bootstrap->state(), BootstrapState::Started);
  EXPECT_NE(MgrLoading::Instance()->tip.find('/'), std::string::npos) << MgrLoading::Instance()->tip;
  EXPECT_FALSE(log.Contains("launcher: content is current, starting warm "));
}

TEST_F(LaunchTest, CurrentContentStartsWarm) {
  // One build is both installed and served, so the two sides have the same version and the same
  // files.
  const auto out = Build(GoodContent(), "1.0.1");
  Install(out);
  Serve(out);
  StartLauncher(true);
  ASSERT_TRUE(StepUntil([&] { return Ended(); }));
  EXPECT_EQ(bootstrap->state(), BootstrapState::Started);
  EXPECT_TRUE(log.Contains("launcher: content is current, starting warm "));
}

// The served version differs in its second number, 1.0.1 against 1.1.0. That brings up the notice,
// where 1.0.2 in the test above is simply downloaded.
TEST_F(LaunchTest, ANewApplicationVersionShowsOneButtonThatQuitsWithZero) {
  Install(Build(GoodContent(), "1.0.1"));
  Serve(Build(GoodContent(), "1.1.0"));
  StartLauncher(true);
  ASSERT_TRUE(StepUntil([&] { return !presenter->messages.empty(); }));
  const MsgErrorArg& box = presenter->messages.back();
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.content, "A new version has been detected, please download again!");
  EXPECT_EQ(box.button1, "OK");
  EXPECT_EQ(box.button2, "");
  // Even the answer false requests the quit, so the box offers no way on into the old version.
  presenter->Press(false);
  EXPECT_TRUE(platform::Application::IsQuitRequested());
  EXPECT_EQ(platform::Application::ExitCode(), 0);
  // Further frames after the request show that the launch stays at the notice and loads no entry.
  StepFrames(5);
  EXPECT_EQ(bootstrap->state(), BootstrapState::NewVersionNotice);
  EXPECT_EQ(bootstrap->entry(), nullptr);
}

TEST_F(LaunchTest, AFailingManifestIsTriedFourTimesPerErrorWindow) {
  // The packaged manifest is not a bundle and there is no server: every manifest load fails.
  Install(Build(GoodContent(), "1.0.1"));
  // Overwrites the manifest after Install has put the good one in place.
  std::ofstream(packaged.path() / "AB" / "ABManifest.abmanifest", std::ios::binary | std::ios::trunc) << "not a bundle";
  StartLauncher(false);
  ASSERT_TRUE(StepUntilState(BootstrapState::ManifestLoading));
  // Counts failed loads by their log entries. Both texts must be in the same entry, so other
  // messages that mention the manifest are not counted.
  const auto attempts = [&] {
    int count = 0;
    for (const std::string& text : log.Texts())
      if (text.find("ABManifest.abmanifest") != std::string::npos && text.find("cannot be opened") != std::string::npos) ++count;
    return count;
  };
  // With steps of 0.25 s, a wait of one second takes about four frames. The total is 4 attempts at
  // the first window and 8 at the second.
  for (int cycle = 1; cycle <= 2; ++cycle) {
    // The first try and three retries one second apart, then the window.
    ASSERT_TRUE(StepUntil([&] { return presenter->messages.size() == std::size_t(cycle); }, 0.25)) << cycle;
    EXPECT_EQ(attempts(), 4 * cycle);
    EXPECT_EQ(presenter->messages.back().content, "Failed to download the manifest file, please click retry!");
    EXPECT_EQ(presenter->messages.back().button2, "Cancel");
    EXPECT_EQ(bootstrap->state(), BootstrapState::ManifestError);
    // The counter is already back at 0 when the window shows, so the next cycle gets its full
    // number of tries.
    EXPECT_EQ(bootstrap->tryTimes, 0);
    // Whatever the button, the cycle starts over.
    presenter->Press(cycle == 1);
  }
  StepUntil([&] { return attempts() == 9; }, 0.25);
  StepFrames(2);
}

TEST_F(LaunchTest, TheSplashComesFirstAndItsEndStartsTheCheck) {
  Install(Build(GoodContent(), "1.0.1"));
  StartLauncher(false);
  // Set after the launcher is created but before the first frame, in time for the launch to begin
  // with the splash.
  bootstrap->splash = platform::GameObject::Create("SplashTexture");
  StepFrames(3);
  EXPECT_EQ(presenter->splashes, 1);
  EXPECT_EQ(bootstrap->state(), BootstrapState::Splash);
  // Runs the callback the launcher handed over with the splash. Until then the launch waits in the
  // Splash state.
  presenter->splashDone();
  // No frame is stepped in between, so the callback itself must open the loading window, and it
  // must be the only window opened so far.
  EXPECT_EQ(presenter->windows, std::vector<std::string>{MgrLoading::WindowPath});
  ASSERT_TRUE(StepUntil([&] { return Ended(); }));
  EXPECT_EQ(bootstrap->state(), BootstrapState::Started);
}

TEST_F(LaunchTest, TheManifestStepIsReportedToTheEndpoint) {
  EmbeddedHttpServer endpoint([](const auto&, auto& connection) {
    connection.Write(EmbeddedHttpServer::Response("200 OK", "", "ok"));
  });
  // Has to precede StartLauncher, which copies it into the report service.
  reportUrl = endpoint.Url("/report");
  Install(Build(GoodContent(), "1.0.1"));
  StartLauncher(false);
  // The report travels over HTTP and may arrive after the launch has ended, so both are awaited.
  // This also guarantees that front() below has an element.
  ASSERT_TRUE(StepUntil([&] { return Ended() && !endpoint.Requests().empty(); }));
  const auto body = endpoint.Requests().front().body;
  // The body is a URL-encoded form whose data field begins {"step":"LoadManifest","duration": when
  // decoded. The duration differs from run to run, so only the text before it and the closing
  // "loadingTimes":0} are compared. Calling rfind with position 0 tests for a prefix.
  EXPECT_EQ(body.rfind("type=Initialize&data=%7B%22step%22%3A%22LoadManifest%22%2C%22duration%22%3A", 0), 0u) << body;
  EXPECT_NE(body.find("%22loadingTimes%22%3A0%7D"), std::string::npos) << body;
}

}  // namespace
}  // namespace crisp::testing
