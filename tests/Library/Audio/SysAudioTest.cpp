// Channels, pooled instances, limits, fades, expiry, placement and clip loads of the sound service.
#include "Library/Audio/SysAudio.h"

#include <gtest/gtest.h>

#include "common/AllocationCounter.h"
#include "platform/core/Time.h"
#include "tests/Library/Audio/AudioServiceFixture.h"

namespace crisp {
namespace {

using platform::AudioRolloffMode;
using platform::AudioSource;
using platform::GameObject;
using platform::Vector3;
using platform::WeakRef;
using namespace testing;  // the clip paths

// Play and its variants take the channel id, the clip path (then the position or parent, if the
// call has one), loop, fade-in seconds, volume factor and the limit of instances for that path,
// with an optional keep time last. Most calls pass 0 as the limit, which still lets the new
// instance play. MakeService() without arguments gives three channels, 0 for music and 1 and 2 for
// the rest.
class SysAudioTest : public AudioServiceFixture {};

// The setting counts the channels besides music, so the list is one longer. The count is held to
// 1..5: 9 becomes 5 and gives 6 channels, 0 becomes 1 and gives 2. For expire, 100 drops to 60 and
// -5 rises to -1, the value that switches expiry off.
TEST_F(SysAudioTest, TheTemplateSetsTheChannelsAndOutOfRangeSettingsAreHeldToTheirBounds) {
  struct Case {
    int channelCount;
    float expire;
    size_t channels;
    float keptExpire;
  };
  for (const Case& c : {Case{3, 12, 4, 12}, Case{9, 100, 6, 60}, Case{0, -5, 2, -1}}) {
    // The service of the previous round has to be gone at once, or MakeService would meet a live
    // instance and the new template would not be used.
    if (SysAudio* old = SysAudio::Existing()) platform::Object::DestroyImmediate(old->gameObject());
    SysAudio* audio = MakeService(c.channelCount, c.expire);
    ASSERT_EQ(audio->channels.size(), c.channels) << c.channelCount;
    EXPECT_FLOAT_EQ(audio->expire, c.keptExpire);
    EXPECT_EQ(audio->GetChannel(0)->maxCount, 1);  // music: one at a time
    // -1 means no limit for the channel as a whole; a later test holds three instances in channel
    // 1.
    for (size_t id = 1; id < c.channels; ++id) EXPECT_EQ(audio->GetChannel(int32_t(id))->maxCount, -1);
    EXPECT_EQ(audio->GetChannel(0)->transform, audio->transform());
  }
}

// Channel 0 has a maxCount of 1, so the second Play pushes the first instance out within the same
// call, with no frame in between. Pooling moves it from instances to pool, stops its source,
// deactivates its object and parents it under the service.
TEST_F(SysAudioTest, ASecondMusicPoolsTheFirstAtOnce) {
  SysAudio* audio = MakeService();
  AudioInstance* theme = audio->Play(0, Theme, true, 0, 1, 0);
  ASSERT_NE(theme->gameObject(), nullptr);
  EXPECT_EQ(theme->gameObject()->name(), "AudioInstance");
  EXPECT_TRUE(theme->audioSource()->isPlaying());
  EXPECT_FLOAT_EQ(theme->duration, -1.0f);  // looping

  AudioInstance* battle = audio->Play(0, Battle, true, 0, 1, 0);
  AudioChannel* music = audio->GetChannel(0);
  ASSERT_EQ(music->instances.Count(), 1);
  EXPECT_EQ(music->instances[0], battle);
  ASSERT_EQ(music->pool.Count(), 1);
  EXPECT_EQ(music->pool[0], theme);
  EXPECT_FALSE(theme->gameObject()->activeSelf());
  EXPECT_EQ(theme->transform()->parent(), audio->transform());
  EXPECT_FALSE(theme->audioSource()->isPlaying());
  // The path's entry goes away with its last playing instance, so no empty list stays behind in
  // the map.
  EXPECT_EQ(music->name2instances.count(Theme), 0u);
}

// With a limit of 2, the third Hit pushes out the first Hit. Step lies between them but counts
// under its own path, so it stays, and the survivors keep their starting order.
TEST_F(SysAudioTest, MoreThanInsCountOfOnePathPoolsTheOldestOfThatPath) {
  SysAudio* audio = MakeService();
  AudioInstance* first = audio->Play(1, Hit, false, 0, 1, 2);
  AudioInstance* second = audio->Play(1, Hit, false, 0, 1, 2);
  AudioInstance* other = audio->Play(1, Step, false, 0, 1, 2);
  AudioInstance* third = audio->Play(1, Hit, false, 0, 1, 2);
  AudioChannel* channel = audio->GetChannel(1);
  ASSERT_EQ(channel->instances.Count(), 3);
  EXPECT_EQ(channel->instances[0], second);
  EXPECT_EQ(channel->instances[1], other);
  EXPECT_EQ(channel->instances[2], third);
  ASSERT_EQ(channel->name2instances.at(Hit)->Count(), 2);
  EXPECT_EQ(channel->pool.Count(), 1);
  EXPECT_EQ(channel->pool[0], first);
}

TEST_F(SysAudioTest, AOneShotEndsInTheFirstUpdateInWhichItsElapsedTimeReachesItsLength) {
  SysAudio* audio = MakeService();
  AudioInstance* hit = audio->Play(1, Hit, false, 0, 1, 0);
  EXPECT_FLOAT_EQ(hit->duration, 1.5f);
  StepFrames(2, 0.5);
  EXPECT_EQ(audio->GetChannel(1)->instances.Count(), 1);
  EXPECT_FLOAT_EQ(hit->elapsed, 1.0f);
  // The elapsed time goes from 1.0 to exactly 1.5, as steps of 0.5 add up without rounding.
  // Reaching the length is therefore enough; it need not be exceeded.
  StepFrame(0.5);
  EXPECT_EQ(audio->GetChannel(1)->instances.Count(), 0);
  EXPECT_EQ(audio->GetChannel(1)->pool.Count(), 1);
}

// During the fade the level is channel volume times instance factor times elapsed / fadein. After
// two steps of 0.25 s that is 0.5 * 1 * 0.5 / 2 = 0.125, and after eight steps the full 0.5.
TEST_F(SysAudioTest, AFadeInRisesFromSilenceToTheChannelVolume) {
  SysAudio* audio = MakeService();
  audio->GetChannel(1)->SetVolume(0.5f);
  AudioInstance* theme = audio->Play(1, Theme, true, 2, 1, 0);
  AudioSource* source = theme->audioSource();
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);  // no full-level moment before the fade
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(source->volume(), 0.125f);
  StepFrames(6, 0.25);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  // A finished fade sets fadein to 0, and later frames leave the level where it is.
  EXPECT_FLOAT_EQ(theme->fadein, 0.0f);
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

// The source gets the clamped channel volume times the instance's own factor: 1.5 is held to 1,
// and 1 * 0.5 gives 0.5. SetVolume returns its channel, so calls can be chained.
TEST_F(SysAudioTest, ChannelVolumeIsClampedAndReachesThePlayingInstancesWithTheirOwnFactor) {
  SysAudio* audio = MakeService();
  AudioChannel* channel = audio->GetChannel(2);
  AudioInstance* quiet = audio->Play(2, Theme, true, 0, 0.5f, 0);
  EXPECT_EQ(channel->SetVolume(1.5f), channel);
  EXPECT_FLOAT_EQ(channel->volume, 1.0f);
  EXPECT_FLOAT_EQ(quiet->audioSource()->volume(), 0.5f);
  channel->SetVolume(-1);
  EXPECT_FLOAT_EQ(channel->volume, 0.0f);
  EXPECT_FLOAT_EQ(quiet->audioSource()->volume(), 0.0f);
  // Coming back from 0 works because the factor is kept apart from the source's level: 0.6 * 0.5 =
  // 0.3. Scaling the current level instead would leave the sound silent for good.
  channel->SetVolume(0.6f);
  EXPECT_FLOAT_EQ(quiet->audioSource()->volume(), 0.3f);
}

// Mute is state of the channel, so an instance started while it is set begins muted, as hit does
// here. Pausing goes through the service and reaches the sources that are playing at that moment.
TEST_F(SysAudioTest, MuteAndPauseReachPlayingAndLaterInstances) {
  SysAudio* audio = MakeService();
  AudioInstance* theme = audio->Play(1, Theme, true, 0, 1, 0);
  audio->GetChannel(1)->SetMute(true);
  EXPECT_TRUE(theme->audioSource()->mute());
  AudioInstance* hit = audio->Play(1, Hit, false, 0, 1, 0);
  EXPECT_TRUE(hit->audioSource()->mute());
  audio->GetChannel(1)->SetMute(false);
  EXPECT_FALSE(hit->audioSource()->mute());

  audio->PauseAllAudios();
  EXPECT_TRUE(theme->audioSource()->isPaused());
  EXPECT_TRUE(hit->audioSource()->isPaused());
  audio->ResumeAllAudios();
  EXPECT_TRUE(theme->audioSource()->isPlaying());
  EXPECT_TRUE(hit->audioSource()->isPlaying());
}

TEST_F(SysAudioTest, PooledInstancesExpireAfterTheirOwnAndTheServiceKeepTime) {
  SysAudio* audio = MakeService(2, 30);
  AudioInstance* hit = audio->Play(1, Hit, false, 0, 1, 0, 5);
  // Weak references, because expiry destroys both the instance and its object, and raw pointers
  // would dangle at the final checks.
  WeakRef<AudioInstance> pooled = hit;
  WeakRef<GameObject> object = hit->gameObject();
  audio->DestroyAudio(hit);
  const float pooledAt = platform::Time::realtimeSinceStartup();
  // unusedTime is the moment of pooling plus the instance's own 5 s. The service's 30 s come on
  // top, so the instance may go 35 s after it was pooled.
  EXPECT_FLOAT_EQ(hit->unusedTime, pooledAt + 5);
  AdvanceRealTime(34.5);
  StepFrames(3, 0.1);  // 34.8 s: the scan looks at it and keeps it
  ASSERT_TRUE(pooled.get());
  AdvanceRealTime(0.5);
  StepFrames(2, 0.1);  // past 35 s, within two frames the scan reaches it again
  EXPECT_FALSE(pooled.get());
  EXPECT_FALSE(object.get());
  EXPECT_EQ(audio->GetChannel(1)->pool.Count(), 0);
}

TEST_F(SysAudioTest, ANegativeServiceExpireKeepsPooledInstancesForEver) {
  SysAudio* audio = MakeService(2, -1);
  WeakRef<AudioInstance> hit = audio->Play(1, Hit, false, 0, 1, 0);
  // Despite its name, Destroy only hands the instance back to its pool, which is why the weak
  // reference still resolves afterwards.
  hit->Destroy();
  AdvanceRealTime(100000);
  StepFrames(3);
  EXPECT_TRUE(hit.get());
  EXPECT_EQ(audio->GetChannel(1)->pool.Count(), 1);
}

// Pools are searched by channel and path. A pooled instance still holds its clip, so even
// PlayAsync can set the duration and start the source within the call.
TEST_F(SysAudioTest, PlayingAPathAgainReusesItsPooledInstanceAndClipWithoutALoad) {
  SysAudio* audio = MakeService();
  AudioInstance* first = audio->Play(1, Hit, false, 0, 1, 0);
  platform::AudioClip* clip = first->audioSource()->clip();
  ASSERT_NE(clip, nullptr);
  first->Destroy();
  // A load would take a handle, so an unchanged next handle shows that none was started.
  const int64_t requests = assets->nextHandle();
  AudioInstance* again = audio->PlayAsync(1, Hit, false, 0, 1, 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->audioSource()->clip(), clip);
  EXPECT_EQ(assets->nextHandle(), requests);  // no load was asked for
  EXPECT_TRUE(again->gameObject()->activeSelf());
  EXPECT_TRUE(again->audioSource()->isPlaying());  // at once: nothing to wait for
  EXPECT_FLOAT_EQ(again->duration, 1.5f);
  // Another channel has pools of its own.
  EXPECT_NE(audio->Play(2, Hit, false, 0, 1, 0), first);
}

TEST_F(SysAudioTest, PlayAtIsSpatialAtAWorldPositionAndPlayIsNot) {
  SysAudio* audio = MakeService();
  AudioInstance* plain = audio->Play(1, Step, false, 0, 1, 0);
  EXPECT_FLOAT_EQ(plain->audioSource()->spatialBlend(), 0.0f);
  EXPECT_EQ(plain->transform()->parent(), nullptr);

  AudioInstance* placed = audio->PlayAt(1, Hit, {3, 4, 5}, false, 0, 1, 0);
  AudioSource* source = placed->audioSource();
  EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(source->minDistance(), 15.0f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 20.0f);
  EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
  // Pooled instances sit under the service, while a placed one has no parent, so its position is
  // directly a world position.
  EXPECT_EQ(placed->transform()->parent(), nullptr);
  EXPECT_EQ(placed->transform()->position(), Vector3(3, 4, 5));

  // Played plainly again from the pool: no longer spatial, the distances stay.
  placed->Destroy();
  // The same instance comes back, so the source pointer taken above is still the one to check.
  // Play resets the blend and leaves the other spatial settings alone.
  AudioInstance* again = audio->Play(1, Hit, false, 0, 1, 0);
  ASSERT_EQ(again, placed);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 0.0f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 20.0f);
}

// The instance comes back from the pool with its old place at x = 100. PlayAttach has to clear
// that offset, or the sound would play away from the hero instead of at (1, 2, 3).
TEST_F(SysAudioTest, AnAttachedSoundFollowsItsParentAlsoWhenItsInstanceWasPlacedBefore) {
  SysAudio* audio = MakeService();
  AudioInstance* placed = audio->PlayAt(1, Hit, {100, 0, 0}, false, 0, 1, 0);
  placed->Destroy();
  GameObject* hero = GameObject::Create("Hero");
  hero->transform()->SetPosition({1, 2, 3});
  AudioInstance* attached = audio->PlayAttach(1, Hit, hero->transform(), false, 0, 1, 0);
  ASSERT_EQ(attached, placed);
  EXPECT_EQ(attached->transform()->parent(), hero->transform());
  EXPECT_EQ(attached->transform()->position(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(attached->audioSource()->spatialBlend(), 1.0f);
  hero->transform()->SetPosition({-4, 0, 0});
  EXPECT_EQ(attached->transform()->position(), Vector3(-4, 0, 0));

  // Without a parent the instance goes under the service's transform, unlike Play, which leaves it
  // at the root.
  AudioInstance* unparented = audio->PlayAttach(2, Step, nullptr, false, 0, 1, 0);
  EXPECT_EQ(unparented->transform()->parent(), audio->transform());
}

// The instance is listed in its channel from the call on, so limits and DestroyAudio can already
// act on it. Until the clip arrives its duration is -1, which keeps it from ending early.
TEST_F(SysAudioTest, AnAsyncPlayStartsWhenItsClipArrives) {
  SysAudio* audio = MakeService();
  AudioInstance* theme = audio->PlayAsync(1, Theme, false, 0, 1, 0);
  EXPECT_FLOAT_EQ(theme->duration, -1.0f);
  EXPECT_FALSE(theme->audioSource()->isPlaying());
  EXPECT_EQ(audio->GetChannel(1)->instances.Count(), 1);
  StepUntilDone([&] { return theme->audioSource()->isPlaying(); });
  EXPECT_FLOAT_EQ(theme->duration, 4.0f);
  EXPECT_EQ(theme->elapsed, 0.0f);  // the wait for the clip does not count
  // The clip's bundle is owned by the instance's scene object.
  EXPECT_GE(Registered(Theme)->ownerCount(), 1u);
  // This drops bundles that have no owner. The clip's bundle stays because the instance's object
  // owns it, so a sound cannot lose its data while it plays.
  assets->UnloadUnusedBundles();
  EXPECT_NE(Registered(Theme), nullptr);
}

// A failed Play leaves duration 0, and an update does not take that as a length already reached,
// so the instance stays listed. A failed PlayAsync instead ends its instance, which goes to the
// pool without a clip.
TEST_F(SysAudioTest, ClipsThatDoNotLoadLeaveASilentInstanceOrEndTheAsyncOne) {
  SysAudio* audio = MakeService();
  AudioInstance* silent = audio->Play(1, Missing, false, 0, 1, 0);
  EXPECT_EQ(silent->audioSource()->clip(), nullptr);
  EXPECT_FLOAT_EQ(silent->duration, 0.0f);
  StepFrames(5, 1.0);
  EXPECT_EQ(audio->GetChannel(1)->instances.Count(), 1);  // kept, silent, until a limit or the caller

  AudioInstance* failed = audio->PlayAsync(2, Missing, false, 0, 1, 0);
  // The note is in the bundles but is not a clip, so this covers an asset of the wrong type
  // besides a path that does not exist.
  AudioInstance* text = audio->PlayAsync(2, "Assets/Content/Audio/Texts/Note.txt", false, 0, 1, 0);
  StepUntilDone([&] { return audio->GetChannel(2)->instances.Count() == 0; });
  EXPECT_EQ(audio->GetChannel(2)->pool.Count(), 2);
  EXPECT_EQ(failed->audioSource()->clip(), nullptr);
  EXPECT_EQ(text->audioSource()->clip(), nullptr);
}

// Something outside the service, such as the end of a parent object, can take the scene object
// away. The update then drops the instance altogether, since one without an object or source could
// not be played again.
TEST_F(SysAudioTest, AnInstanceWhoseObjectWasDestroyedEndsAtTheNextUpdateAndIsNotPooled) {
  SysAudio* audio = MakeService();
  WeakRef<AudioInstance> theme = audio->Play(1, Theme, true, 0, 1, 0);
  platform::Object::DestroyImmediate(theme->gameObject());
  StepFrame();
  EXPECT_EQ(audio->GetChannel(1)->instances.Count(), 0);
  EXPECT_EQ(audio->GetChannel(1)->pool.Count(), 0);
  EXPECT_FALSE(theme.get());
}

// Covers a music instance, a playing one and a pooled one, each in a different channel. No frame
// runs before the checks, so the instances and their objects must be gone when the call returns.
TEST_F(SysAudioTest, DestroyAllAudiosRemovesPlayingAndPooledInstancesOfEveryChannel) {
  SysAudio* audio = MakeService();
  WeakRef<AudioInstance> music = audio->Play(0, Theme, true, 0, 1, 0);
  WeakRef<AudioInstance> hit = audio->Play(1, Hit, false, 0, 1, 0);
  WeakRef<GameObject> hitObject = hit->gameObject();
  WeakRef<AudioInstance> pooled = audio->Play(2, Step, false, 0, 1, 0);
  pooled->Destroy();
  audio->DestroyAllAudios();
  EXPECT_FALSE(music.get() || hit.get() || pooled.get() || hitObject.get());
  for (auto& channel : audio->channels) {
    EXPECT_EQ(channel->instances.Count(), 0);
    EXPECT_TRUE(channel->name2instances.empty());
    EXPECT_EQ(channel->pool.Count(), 0);
  }
  // The clips' bundle had only the instances' objects as owners.
  assets->UnloadUnusedBundles();
  EXPECT_EQ(Registered(Hit), nullptr);
  // The service goes on playing afterwards.
  EXPECT_TRUE(audio->Play(1, Hit, false, 0, 1, 0)->audioSource()->isPlaying());
}

// A second pooling of the same instance would list it twice, and two later plays would then share
// one source. The repeated call and the null are therefore ignored.
TEST_F(SysAudioTest, DestroyingAnInstanceThatIsNotPlayingChangesNothing) {
  SysAudio* audio = MakeService();
  AudioInstance* hit = audio->Play(1, Hit, false, 0, 1, 0);
  audio->DestroyAudio(hit);
  audio->DestroyAudio(hit);
  audio->DestroyAudio(nullptr);
  EXPECT_EQ(audio->GetChannel(1)->pool.Count(), 1);
}

// With a limit of 1, two instances of Hit take turns: one plays while the other waits in the pool.
// The calls before the counter create both and let the lists grow, so the counted rounds merely
// swap them.
TEST_F(SysAudioTest, SteadyFramesAndReplaysOfAPooledPathAllocateNothing) {
  SysAudio* audio = MakeService();
  // The 1 s fade is still running when counting starts after 0.3 s and ends within the ten counted
  // frames, so both fading and steady frames are measured.
  audio->Play(0, Theme, true, 1, 1, 0);
  audio->PlayAt(1, Step, {0, 0, 18}, true, 0, 1, 0);
  // Built once up front, so that no replay needs a temporary string, whose allocation would be
  // counted.
  const std::string hit = Hit;
  auto replay = [&] { audio->Play(2, hit, false, 0, 1, 1); };  // one at a time: the other one waits pooled
  replay();
  replay();
  StepFrames(3, 0.1);
  replay();
  testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) {
    replay();
    StepFrame(0.1);
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_EQ(audio->GetChannel(2)->pool.Count(), 1);
}

// Without the asset service: no worker threads around the fork of the death test.
class SysAudioDeathTest : public testing::EngineFixture {};

TEST_F(SysAudioDeathTest, AChannelIdOutsideTheListIsACallersBug) {
  // The threadsafe style runs the death test's child by executing the test program anew, instead
  // of going on from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // AudioServiceFixture does this in its SetUp; this fixture does not derive from it, so the types
  // are registered here. The service is created without a template and has its default channels,
  // ids 0 to 2, so 3 and -1 are the nearest ids outside.
  RegisterAudioServiceTypes();
  SysAudio* audio = GameObject::CreateWith<SysAudio>("SysAudio");
  ASSERT_EQ(audio->channels.size(), 3u);
  EXPECT_DEATH(audio->GetChannel(3), "SysAudio: no channel with this id");
  EXPECT_DEATH(audio->GetChannel(-1), "SysAudio: no channel with this id");
}

}  // namespace
}  // namespace crisp
