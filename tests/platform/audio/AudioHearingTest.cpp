// Hears the mix: OpenAL Soft's wave-file writer is the output of this test program, so what the
// sources play ends up in a WAV file that the test reads back and measures tone by tone.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include "common/EngineFixture.h"
#include "common/TempDir.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/GameObject.h"
#include "tests/platform/audio/ToneClip.h"

namespace crisp {
namespace {

using platform::AudioDevice;
using platform::AudioSource;
using platform::GameObject;

// OpenAL reads its settings once per process, before the first device opens: every device of this
// program is the wave writer into a file of the process's own (ctest runs tests side by side).
class WaveOutput : public ::testing::Environment {
 public:
  static inline testing::TempDir* dir = nullptr;
  static std::string File() { return *dir / "mix.wav"; }

  void SetUp() override {
    dir = new testing::TempDir();
    const std::string conf = *dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = stereo\nfrequency = 48000\nsample-type = float32\n"
                           "output-limiter = false\ndither = false\nhrtf = false\n[wave]\nfile = "
                        << File() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
  }
  void TearDown() override {
    AudioDevice::Close();
    delete dir;
  }
};
const ::testing::Environment* const kWaveOutput = ::testing::AddGlobalTestEnvironment(new WaveOutput);

struct Recording {
  int rate = 0;
  int channels = 0;
  std::vector<float> left;
  std::vector<float> right;
};

Recording ReadRecording(const std::string& file) {
  Recording r;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return r;
  r.rate = info.samplerate;
  r.channels = info.channels;
  std::vector<float> frames(std::size_t(info.frames) * std::size_t(info.channels));
  const sf_count_t got = sf_readf_float(f, frames.data(), info.frames);
  sf_close(f);
  for (sf_count_t i = 0; i < got; ++i) {
    const std::size_t at = std::size_t(i) * std::size_t(info.channels);
    r.left.push_back(frames[at]);
    r.right.push_back(frames[at + (info.channels > 1 ? 1 : 0)]);
  }
  return r;
}

// Amplitude of the `hertz` component over `count` samples from `first` (whole periods of every
// tone used here fit the window, so the tones do not leak into each other).
double Amplitude(const Recording& r, double hertz, std::size_t first, std::size_t count, bool rightChannel = false) {
  const std::vector<float>& samples = rightChannel ? r.right : r.left;
  std::complex<double> sum;
  for (std::size_t i = 0; i < count; ++i) {
    const double phase = 2 * std::numbers::pi * hertz * double(i) / r.rate;
    sum += double(samples[first + i]) * std::complex<double>(std::cos(phase), -std::sin(phase));
  }
  return 2 * std::abs(sum) / double(count);
}

class AudioHearingTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::RegisterAudioTypes();
    AudioDevice::Close();  // a fresh file for this test
  }
  // Lets the writer mix `milliseconds` of real time, then completes the file and reads it.
  Recording Record(int milliseconds) {
    StepFrame(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    StepFrame(0.02);
    AudioDevice::Close();
    return ReadRecording(WaveOutput::File());
  }
  AudioSource* Tone(double hertz, float volume) {
    AudioSource* source = GameObject::CreateWith<AudioSource>("Tone");
    source->SetClip(testing::MakeTone(hertz, 1.0));
    source->SetLoop(true);
    source->SetVolume(volume);
    return source;
  }
};

TEST_F(AudioHearingTest, VolumeMuteAndDistanceReachTheWrittenMix) {
  AudioSource* full = Tone(500, 1.0f);
  AudioSource* half = Tone(800, 0.5f);
  AudioSource* muted = Tone(1100, 1.0f);
  muted->SetMute(true);
  AudioSource* far = Tone(1400, 1.0f);
  far->SetSpatialBlend(1);
  far->SetRolloffMode(platform::AudioRolloffMode::Linear);
  far->SetMinDistance(15);
  far->SetMaxDistance(20);
  far->transform()->SetPosition({0, 0, 25});
  GameObject::CreateWith<platform::AudioListener>("Ears");

  for (AudioSource* s : {full, half, muted, far}) s->Play();
  ASSERT_FALSE(AudioDevice::Shared().silent()) << "the wave writer did not open";
  // The writer mixes in real time on its own thread; give it a little over half a second.
  const Recording r = Record(600);
  ASSERT_EQ(r.rate, 48000);
  ASSERT_GE(r.left.size(), std::size_t(0.4 * r.rate)) << "too little was written";
  const std::size_t first = std::size_t(0.2 * r.rate), count = std::size_t(0.1 * r.rate);
  const double reference = Amplitude(r, 500, first, count);
  ASSERT_GT(reference, 0.05) << "the full-volume tone is not in the mix";
  EXPECT_NEAR(Amplitude(r, 800, first, count) / reference, 0.5, 0.02);
  EXPECT_LT(Amplitude(r, 1100, first, count) / reference, 0.01);
  EXPECT_LT(Amplitude(r, 1400, first, count) / reference, 0.01);
}

TEST_F(AudioHearingTest, ASpatialSoundIsHeardOnTheListenersSideAndTurnsWithIt) {
  AudioSource* source = Tone(600, 1.0f);
  source->SetSpatialBlend(1);
  source->transform()->SetPosition({5, 0, 5});  // ahead and to the right, within the minimum distance
  platform::AudioListener* ears = GameObject::CreateWith<platform::AudioListener>("Ears");
  source->Play();
  Recording r = Record(400);
  const std::size_t first = std::size_t(0.15 * r.rate), count = std::size_t(0.1 * r.rate);
  ASSERT_GE(r.left.size(), first + count);
  EXPECT_GT(Amplitude(r, 600, first, count, true), 1.5 * Amplitude(r, 600, first, count, false));

  ears->transform()->SetEulerAngles({0, 180, 0});  // turned round: the sound is now on the left
  StepFrame(0.02);                                 // the device opens again and the source carries on
  r = Record(400);
  ASSERT_GE(r.left.size(), first + count);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(Amplitude(r, 600, first, count, false), 1.5 * Amplitude(r, 600, first, count, true));
}

}  // namespace
}  // namespace crisp
