// The sound service over real bundles of WAV clips made by the content tool, on a manual clock,
// with sound output switched off (the silent device keeps play positions alike).
//
//   Assets/Content/Audio   Theme.wav (4 s), Battle.wav (4 s), Hit.wav (1.5 s), Step.wav (0.5 s)
//   Assets/Content/Audio/Texts   Note.txt (not a clip)
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Library/Audio/SysAudio.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioDevice.h"
#include "tests/Library/Assets/AssetServiceFixture.h"

namespace crisp::testing {

inline constexpr const char* Theme = "Assets/Content/Audio/Theme.wav";
inline constexpr const char* Battle = "Assets/Content/Audio/Battle.wav";
inline constexpr const char* Hit = "Assets/Content/Audio/Hit.wav";
inline constexpr const char* Step = "Assets/Content/Audio/Step.wav";
inline constexpr const char* Missing = "Assets/Content/Audio/Missing.wav";

class AudioServiceFixture : public AssetServiceFixture {
 public:
  static void SetUpTestSuite() {
    shared = new TempDir();
    content = new ContentFolder(*shared / "content");
    content->Wav(Theme, 4.0);
    content->Wav(Battle, 4.0);
    content->Wav(Hit, 1.5);
    content->Wav(Step, 0.5);
    content->Text("Assets/Content/Audio/Texts/Note.txt", "not a sound");
    BundleContent(CRISP_CONTENT_TOOL, content->root(), *shared / "AB");
  }

 protected:
  void SetUp() override {
    platform::AudioDevice::Close();
    platform::AudioDevice::SetOutputDisabled(true);
    AssetServiceFixture::SetUp();
    RegisterAudioServiceTypes();
  }
  void TearDown() override {
    AssetServiceFixture::TearDown();
    platform::AudioDevice::Close();
    platform::AudioDevice::SetOutputDisabled(false);
  }

  // The service from its packaged template with these settings.
  SysAudio* MakeService(int channelCount = 2, float expire = 30) {
    // Resources keep a template once read: forget the one of an earlier service.
    if (platform::Object* cached = platform::Resources::Load("Core/SysAudio")) platform::Resources::UnloadAsset(cached);
    std::filesystem::create_directories(packaged + "/Resources/Core");
    std::ofstream(packaged + "/Resources/Core/SysAudio.json")
        << R"({"name":"SysAudio","components":[{"type":"SysAudio","fields":{"channelCount":)" << channelCount
        << R"(,"expire":)" << expire << "}}]}";
    return SysAudio::Instance();
  }
};

}  // namespace crisp::testing
