// The audio source's play position, level and life as a behaviour, on a manual clock.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/platform/audio/ToneClip.h"

namespace crisp {
namespace {

using platform::AudioDevice;
using platform::AudioListener;
using platform::AudioRolloffMode;
using platform::AudioSource;
using platform::GameObject;
using platform::Vector3;

// Checks an audio source through its public state, with no sound heard. Frames are stepped by hand
// with chosen lengths, so each expected play position is a plain sum of frame times. MakeSource
// puts a source with a tone clip into the scene; a test then plays it, steps frames and reads back
// position, gain or play state. The audio types are registered during set-up, before a template
// names "AudioSource". The time scale and the preferred device are set through static calls, so
// tests that change them also set them again at the end.
class AudioSourceTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::RegisterAudioTypes();
  }
  AudioSource* MakeSource(double clipSeconds, const char* name = "Speaker") {
    AudioSource* source = GameObject::CreateWith<AudioSource>(name);
    source->SetClip(testing::MakeTone(440, clipSeconds));
    return source;
  }
};

// With a 0.5 s clip and 0.1 s frames, the first frame after Play leaves the position at 0, the
// next three bring it to 0.3 and the fourth to 0.4, still playing. The fifth reaches 0.5, the
// clip's length, so the source stops and its position returns to 0.
TEST_F(AudioSourceTest, AOneShotAdvancesWithRealFrameTimeFromTheNextFrameAndStopsAtItsLength) {
  AudioSource* source = MakeSource(0.5);
  platform::Time::SetTimeScale(0);  // sound follows real time, not the game's
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  StepFrame(0.1);  // the frame of the start does not count
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  StepFrames(3, 0.1);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5);
  StepFrame(0.1);
  EXPECT_TRUE(source->isPlaying());
  StepFrame(0.1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  platform::Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, ALoopWrapsAroundAndPauseHoldsThePosition) {
  AudioSource* source = MakeSource(0.5);
  source->SetLoop(true);
  source->Play();
  StepFrames(8, 0.1);  // 0.7 s of play
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // Half a second of paused frames would be a whole loop and land on 0.2 again, so the isPaused
  // and isPlaying checks above are needed to show the pause itself.
  StepFrames(5, 0.1);
  EXPECT_NEAR(source->time(), 0.2f, 1e-4);
  source->UnPause();
  // Unlike the frame after Play, the first frame after UnPause counts at once: 0.2 becomes 0.3.
  StepFrame(0.1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3f, 1e-4);
  source->Play();  // again from the start
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

// Two ways of being unable to play are covered: an inactive game object, where Play is refused
// with a log line, and a disabled component, which ends a play already under way.
TEST_F(AudioSourceTest, OnlyAnActiveEnabledSourcePlaysAndDeactivationStopsIt) {
  AudioSource* source = MakeSource(1);
  source->gameObject()->SetActive(false);
  {
    testing::LogCapture log;
    source->Play();
    EXPECT_TRUE(log.ContainsPart("is not active and enabled"));
  }
  EXPECT_FALSE(source->isPlaying());
  source->gameObject()->SetActive(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  EXPECT_FALSE(source->isPlaying());  // a stopped play does not come back by itself
}

// The source does not keep its clip alive. The play state is read after a further frame, so the
// test asks only that the source has stopped by then, not at the moment of destruction.
TEST_F(AudioSourceTest, AClipDestroyedWhilePlayingStopsTheSource) {
  AudioSource* source = MakeSource(1);
  source->Play();
  platform::Object::DestroyImmediate(source->clip());
  StepFrame(0.1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioSourceTest, LevelFollowsVolumeMuteAndTheDistanceToTheListener) {
  AudioSource* source = MakeSource(1);
  // Volume is held within 0 to 1 by the setter, so 1.5 reads back as 1 and -0.5 as 0.
  source->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->SetVolume(-0.5f);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  source->SetVolume(0.8f);
  source->SetMinDistance(15);
  source->SetMaxDistance(20);
  source->SetRolloffMode(AudioRolloffMode::Linear);
  AudioListener* listener = GameObject::CreateWith<AudioListener>("Ears");
  // The listener stands away from the origin so that a distance measured from the origin would
  // give wrong results in the table below.
  listener->transform()->SetPosition({100, 0, 0});

  struct Case {
    float blend;
    float distance;
    AudioRolloffMode mode;
    float attenuation;
  };
  // Linear falls from 1 at the minimum distance to 0 at the maximum: at 17.5 it is (20 - 17.5) /
  // (20 - 15) = 0.5. Logarithmic is minimum over distance, 15 / 18 at 18, and stops falling at the
  // maximum, so 30 counts as 20 and gives 15 / 20 = 0.75. Blend mixes the result with an
  // unattenuated 1: at 0.5, half of 1 plus half of 0.5 is 0.75.
  const Case cases[] = {
      {0, 50, AudioRolloffMode::Linear, 1},
      {1, 10, AudioRolloffMode::Linear, 1},
      {1, 15, AudioRolloffMode::Linear, 1},
      {1, 17.5f, AudioRolloffMode::Linear, 0.5f},
      {1, 20, AudioRolloffMode::Linear, 0},
      {1, 40, AudioRolloffMode::Linear, 0},
      {0.5f, 17.5f, AudioRolloffMode::Linear, 0.75f},
      {1, 30, AudioRolloffMode::Logarithmic, 0.75f},
      {1, 18, AudioRolloffMode::Logarithmic, 15.0f / 18},
      {1, 5, AudioRolloffMode::Logarithmic, 1},
  };
  for (const Case& c : cases) {
    source->SetSpatialBlend(c.blend);
    source->SetRolloffMode(c.mode);
    if (c.mode == AudioRolloffMode::Logarithmic) source->SetMaxDistance(20);
    // Along z: the listener's placement counts, not the world origin.
    source->transform()->SetPosition({100, 0, c.distance});
    EXPECT_NEAR(source->DistanceAttenuation(), c.attenuation, 1e-5) << "blend " << c.blend << " at " << c.distance;
    // Gain is volume times attenuation: 0.8 * 0.5 = 0.4 for the linear case at 17.5.
    EXPECT_NEAR(source->EffectiveGain(), 0.8f * c.attenuation, 1e-5);
  }
  source->SetMute(true);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.0f);
}

TEST_F(AudioSourceTest, SettingsComeFromATemplateAndACloneStartsStopped) {
  std::string error;
  GameObject* prefab = platform::ObjectDocument::ReadTemplate(
      nlohmann::json::parse(R"({"name":"Horn","components":[{"type":"AudioSource","fields":{
        "loop":true,"volume":0.25,"mute":true,"spatialBlend":1,"minDistance":2,"maxDistance":9,"rolloffMode":1}}]})"),
      &error);
  ASSERT_NE(prefab, nullptr) << error;
  // The template is only read from; the checks run on an instance of it, so the fields must
  // survive both the reading and the copy.
  AudioSource* source = platform::Object::Instantiate(prefab)->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop());
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_TRUE(source->mute());
  EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(source->minDistance(), 2.0f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 9.0f);
  EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);

  source->SetClip(testing::MakeTone(440, 1));
  source->Play();
  // Copied in the middle of a play: the clone refers to the same clip object, but the running play
  // is not carried over.
  AudioSource* copy = platform::Object::Instantiate(source->gameObject())->GetComponent<AudioSource>();
  EXPECT_EQ(copy->clip(), source->clip());
  EXPECT_FALSE(copy->isPlaying());
}

TEST_F(AudioSourceTest, WithoutADeviceOneLineSaysSoAndPlaysKeepTheirTime) {
  // Closing first makes the next Play open a device again, this time under the name that cannot be
  // found.
  AudioDevice::Close();
  AudioDevice::SetPreferredDevice("No Such Output");
  AudioSource* source = MakeSource(0.25);
  {
    testing::LogCapture log;
    source->Play();
    EXPECT_TRUE(AudioDevice::Shared().silent());
    EXPECT_TRUE(log.ContainsPart("Audio: no sound output could be opened (the device 'No Such Output' did not open)"));
    source->Play();
    EXPECT_EQ(log.Count(), 1u);  // once per opening, not per sound
  }
  // The second Play began the clip again. Of these three frames the first does not count, so the
  // position is 0.2 of 0.25 s; the frame after them passes the end.
  StepFrames(3, 0.1);
  EXPECT_TRUE(source->isPlaying());
  StepFrame(0.1);
  EXPECT_FALSE(source->isPlaying());
  // Closes the silent device so that it does not stay open for whatever plays next.
  AudioDevice::Close();
  AudioDevice::SetPreferredDevice("");
}

}  // namespace
}  // namespace crisp
