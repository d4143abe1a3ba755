// An engine, fresh persistent and packaged directories, nginx serving content made by the real
// content tool (ABI descriptors, the test module, the entry template), the launcher's services
// on their own scene objects, and a window presenter whose message boxes the test answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Internal/Launch/Bootstrap.h"
#include "Internal/Windows/LauncherWindowHost.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/NginxServer.h"
#include "common/TempDir.h"

namespace crisp::testing {

// Records what the launcher opens; message boxes wait until the test presses a button.
class RecordingPresenter : public LauncherWindowPresenter {
 public:
  void OpenWindow(const std::string& path) override { windows.push_back(path); }
  void OpenSplash(platform::Object*, std::function<void(const platform::Value&)> cb, platform::Value userData) override {
    ++splashes;
    splashDone = [cb, userData] { cb(userData); };
  }
  void OpenMessage(MsgErrorArg arg) override { messages.push_back(std::move(arg)); }
  // Presses a button of the last message box.
  void Press(bool confirm) {
    auto callback = messages.back().callback;
    if (callback) callback(confirm);
  }

  std::vector<std::string> windows;
  std::vector<MsgErrorArg> messages;
  int splashes = 0;
  std::function<void()> splashDone;
};

// Content of one build: asset path -> bytes (the packing of .bytes assets is done here).
using Content = std::map<std::string, std::string>;

class LaunchFixture : public EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Descriptors of the running framework for every library, the test module, an entry template
  // with one of the module's behaviours on it.
  static Content GoodContent();
  // The LZMA file format of `bytes`.
  std::string Packed(const std::string& bytes);
  static std::string ModuleBytes();

  // Builds `content` as version `version` with the content tool; the output folder.
  std::filesystem::path Build(const Content& content, const std::string& version);
  void Install(const std::filesystem::path& out);  // as the packaged data
  void Serve(const std::filesystem::path& out);    // on the content server
  // The packaged bundle file that holds `assetPath`.
  std::string SysAssetBundleFile(const std::string& assetPath) const;
  // MgrUpgrade with the server as cdn (or none), SysAsset, MgrReport, then Bootstrap.
  void StartLauncher(bool withServer);
  bool StepUntilState(BootstrapState state, double dt = 0.05);
  bool Ended() const {
    return bootstrap->state() == BootstrapState::Started || bootstrap->state() == BootstrapState::Stopped;
  }

  NginxServer nginx;
  TempDir persistent, packaged, work;
  LogCapture log;
  std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
  Bootstrap* bootstrap = nullptr;
  std::string reportUrl;
  int builds = 0;
};

}  // namespace crisp::testing
