// The world-effect service with real templates from bundles and frames of the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectFixture.h"
#include "common/AllocationCounter.h"
#include "platform/core/Time.h"

namespace crisp::testing {
namespace {

using namespace platform;

// Tests in this fixture share one service pointer and move time on only by stepping frames of the
// manual clock. Effects therefore start, end and leave the pool in a known frame, and the expected
// times can be worked out by hand.
class SysEffectTest : public EffectFixture {
 protected:
  // The base set-up has to finish before the service is fetched, and each test gets its pointer
  // anew here.
  void SetUp() override {
    EffectFixture::SetUp();
    effects = SysEffect::Instance();
  }
  // Plays the spark at a fixed place, so tests name only the values they vary. A negative duration
  // plays without end and the default maxCount of -1 sets no limit. The 90 degrees about z and the
  // scale of 2 are there to be read back from the clone's transform.
  std::shared_ptr<EffectInstance> Spark(float duration, float time = 0, float speed = 1, int maxCount = -1,
                                        float expire = 0) {
    return effects->PlayAt(kSpark, {1, 2, 3}, {0, 0, 90}, {2, 2, 2}, duration, time, speed, maxCount, expire);
  }
  // Looks a part up below the attached clone, not below the instance itself, and gives null for an
  // unknown path. The template must have arrived already, because attach() is dereferenced
  // unchecked.
  GameObject* Part(EffectInstance& instance, const std::string& path) {
    Transform* t = instance.attach()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  SysEffect* effects = nullptr;
};

TEST_F(SysEffectTest, TheServiceComesFromItsTemplateWithItsSettings) {
  EXPECT_EQ(effects->gameObject()->name(), "SysEffect");
  EXPECT_EQ(effects->expire, 30);
  EXPECT_EQ(effects->lod, 3);
}

// Follows one instance through its whole life: placed in the world, counted under its path, ended
// by its duration, pooled, and handed out again for the next play of the same path.
TEST_F(SysEffectTest, PlayAtPlacesACloneAndEndsInTheUpdateWhereItsDurationIsReached) {
  auto instance = Spark(2);
  GameObject* go = instance->gameObject();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "EffectInstance");
  EXPECT_EQ(go->transform()->parent(), nullptr);
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  // A quarter turn about z carries (1, 0, 0) to (0, 1, 0), so y has to be 1.
  EXPECT_NEAR((go->transform()->rotation() * Vector3::right()).y, 1, 1e-5f);
  ASSERT_NE(instance->attach(), nullptr);
  EXPECT_EQ(instance->attach()->transform()->parent(), go->transform());
  EXPECT_EQ(instance->particles().size(), 1u);
  EXPECT_EQ(instance->animations().size(), 1u);
  EXPECT_EQ(instance->animators().size(), 1u);
  EXPECT_EQ(instance->trailRenderers().size(), 1u);
  EXPECT_EQ(instance->lods().size(), 3u);
  ASSERT_EQ(effects->instances().Count(), 1);
  EXPECT_EQ(effects->name2instances().at(kSpark)->Count(), 1);

  // Three frames of 0.5 make 1.5, still short of the duration of 2, so the instance must be
  // playing.
  StepFrames(3, 0.5);
  EXPECT_EQ(effects->instances().Count(), 1);
  EXPECT_EQ(instance->particles()[0]->particleCount(), 10);
  EXPECT_NEAR(instance->elapsed, 1.5f, 1e-5f);
  // The fourth frame brings elapsed to 2.0 and ends the play in that same update. The object is
  // kept: it is switched off and moved below the service, and the path's entry leaves the map
  // along with its last copy.
  StepFrame(0.5);
  EXPECT_EQ(effects->instances().Count(), 0);
  EXPECT_TRUE(effects->name2instances().empty());
  ASSERT_EQ(effects->pool().Count(), 1);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(go->transform()->parent(), effects->transform());
  EXPECT_NEAR(instance->unusedTime, Time::realtimeSinceStartup(), 1e-3f);

  // The reused instance had counted up to its old duration. Reading 0 after twenty seconds shows
  // both that reuse reset the count and that a negative duration does not advance it.
  auto forever = Spark(-1);
  StepFrames(20, 1);
  EXPECT_EQ(effects->instances().Count(), 1);
  EXPECT_EQ(forever.get(), instance.get()) << "the pooled instance of the path is reused";
  EXPECT_EQ(forever->elapsed, 0);
}

TEST_F(SysEffectTest, AReusedInstanceKeepsItsCloneAndIsDetachedAndActive) {
  GameObject* holder = GameObject::Create("Holder");
  // PlayAttach takes its position relative to the parent: holder (10, 0, 0) plus offset (0, 1, 0)
  // gives the world position (10, 1, 0). PlayAt takes a world position and leaves the instance
  // without a parent.
  holder->transform()->SetPosition({10, 0, 0});
  auto first = effects->PlayAttach(kSpark, holder->transform(), {0, 1, 0}, {}, Vector3::one(), 1);
  EXPECT_EQ(first->transform()->parent(), holder->transform());
  EXPECT_EQ(first->transform()->position(), Vector3(10, 1, 0));
  // Remembered so that the second play can be shown to keep this very clone instead of making a
  // new one.
  GameObject* clone = first->attach();
  first->Destroy();
  EXPECT_EQ(effects->pool().Count(), 1);
  first->Destroy();  // no longer playing: nothing happens
  EXPECT_EQ(effects->pool().Count(), 1);
  auto second = Spark(1);
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(second->attach(), clone);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_EQ(second->transform()->parent(), nullptr);
  EXPECT_EQ(second->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(effects->pool().Count(), 0);
  auto other = effects->PlayAt(kSmoke, {}, {}, Vector3::one(), 1);
  EXPECT_NE(other.get(), first.get()) << "pooled instances serve their own path only";
}

TEST_F(SysEffectTest, AFourthPlayUnderALimitOfThreePoolsTheOldest) {
  std::vector<std::shared_ptr<EffectInstance>> played;
  // The plays are endless, so only the limit of 3 can end one. The fourth play finds played[0],
  // [1] and [2] running, pools [0] and leaves [1], [2], [3], which is why the list now begins with
  // played[1].
  for (int i = 0; i < 4; ++i) played.push_back(Spark(-1, 0, 1, 3));
  const auto& list = *effects->name2instances().at(kSpark);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], played[1].get());
  EXPECT_EQ(effects->instances().Count(), 3);
  ASSERT_EQ(effects->pool().Count(), 1);
  EXPECT_EQ(effects->pool()[0], played[0].get());
  // The smoke has a list of its own, so its limit of 3 is not touched by the three sparks: 3 + 1 =
  // 4 are playing.
  effects->PlayAt(kSmoke, {}, {}, Vector3::one(), -1, 0, 1, 3);
  EXPECT_EQ(effects->instances().Count(), 4) << "the limit counts copies of one path";
}

// A part marked with a number is shown while that number is not above the current level. Level 3
// shows Lod3, level 1 leaves Lod0 but hides Lod2 and Lod3, and level 2 brings back Lod2 alone.
// SetLod reaches instances that are already playing without a frame in between.
TEST_F(SysEffectTest, TheLevelOfDetailSwitchesMarkedPartsAndNewPlaysUseIt) {
  auto first = Spark(-1);
  EXPECT_TRUE(Part(*first, "Lod3")->activeSelf());
  effects->SetLod(1);
  EXPECT_TRUE(Part(*first, "Lod0")->activeSelf());
  EXPECT_FALSE(Part(*first, "Lod2")->activeSelf());
  EXPECT_FALSE(Part(*first, "Lod3")->activeSelf());
  auto second = Spark(-1);
  EXPECT_FALSE(Part(*second, "Lod2")->activeSelf());
  EXPECT_TRUE(Part(*second, "Lod0")->activeSelf());
  effects->SetLod(2);
  EXPECT_TRUE(Part(*first, "Lod2")->activeSelf());
  EXPECT_FALSE(Part(*second, "Lod3")->activeSelf());
}

TEST_F(SysEffectTest, AStartTimeShowsTheEffectAsItLooksThatFarInAndSpeedReachesEveryPart) {
  // The start time is a position inside the effect and is not multiplied by the speed: at speed 2
  // every part still stands at 0.5.
  auto instance = Spark(-1, 0.5f, 2);
  ParticleSystem* particles = instance->particles()[0].get();
  EXPECT_NEAR(particles->time(), 0.5f, 1e-4f);
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_EQ(particles->simulationSpeed, 2);
  EXPECT_NEAR(particles->particles()[0].age, 0.5f, 1e-4f);
  AnimationState& spin = instance->animations()[0]->states()[0];
  EXPECT_NEAR(spin.time(), 0.5f, 1e-5f);
  EXPECT_EQ(spin.speed(), 2);
  const Vector3 turned = Part(*instance, "Spin")->transform()->localRotation() * Vector3::right();
  EXPECT_NEAR(turned.x, -1, 1e-4f) << "half a turn";
  Animator* glow = instance->animators()[0].get();
  EXPECT_NEAR(glow->playbackTime(), 0.5f, 1e-5f);
  EXPECT_FALSE(glow->logWarnings);
  EXPECT_EQ(glow->speed, 2);
  EXPECT_NEAR(Part(*instance, "Glow")->transform()->localPosition().x, 5, 1e-3f);
  // Frame time, unlike the start time, is scaled: 0.5 + 0.25 * 2 = 1.0.
  StepFrame(0.25);  // at double speed
  EXPECT_NEAR(particles->time(), 1.0f, 1e-3f);
  // SetTime is absolute and may go backwards, here from 1.0 to 0.1. SetSpeed returns the instance,
  // which allows the chain.
  instance->SetSpeed(1)->SetTime(0.1f);
  EXPECT_NEAR(particles->time(), 0.1f, 1e-4f);
  EXPECT_EQ(particles->simulationSpeed, 1);
}

TEST_F(SysEffectTest, AReusedInstanceStartsItsTrailWhereItNowIs) {
  auto first = Spark(1);
  TrailRenderer* tail = first->trailRenderers()[0].get();
  // Moving time on lets the trail gather points around the first position, (1, 2, 3). If they
  // survived the reuse, a streak would run from there to the new place.
  StepFrames(3, 0.1);
  first->Destroy();
  auto second = effects->PlayAt(kSpark, {-5, 0, 0}, {}, Vector3::one(), 1);
  ASSERT_EQ(second.get(), first.get());
  // Without at least one point the loop below would pass without checking anything.
  ASSERT_GT(tail->positionCount(), 0);
  for (int i = 0; i < tail->positionCount(); ++i) EXPECT_EQ(tail->GetPosition(i), Vector3(-5, 0, 0));
}

TEST_F(SysEffectTest, AnAsynchronousPlayStartsAsIfItHadStartedWhenRequested) {
  // The looping smoke: however long the load takes, its cycle shows the time that passed.
  auto instance = effects->PlayAtAsync(kSmoke, {}, {}, Vector3::one(), -1, 0.2f);
  EXPECT_EQ(instance->attach(), nullptr);
  EXPECT_EQ(effects->instances().Count(), 1) << "it counts as playing while it loads";
  // The request time is stored on the instance, since the start position can only be worked out
  // once the template is there.
  const float requested = instance->loadTime;
  EXPECT_EQ(requested, Time::time());
  // The number of frames a load takes is not fixed, so the test steps until the clone appears.
  StepUntilDone([&] { return instance->attach() != nullptr; });
  ParticleSystem* particles = instance->particles()[0].get();
  EXPECT_GT(Time::time(), requested);
  // The waiting time is added to the start time and wrapped to the one-second cycle. A load of 1.5
  // seconds, for example, would give 1.5 + 0.2 = 1.7 and show the smoke at 0.7.
  EXPECT_NEAR(particles->time(), std::fmod(Time::time() - requested + 0.2f, 1.0f), 1e-3f);
}

TEST_F(SysEffectTest, AnAsynchronousAnswerForAnInstanceThatIsGoneChangesNothing) {
  auto instance = effects->PlayAtAsync(kSpark, {}, {}, Vector3::one(), -1);
  Object::Destroy(instance->gameObject());  // gone at the end of this frame
  // Two frames are needed: the object disappears at the end of the first, and the update of the
  // second finds it gone.
  StepFrames(2);
  EXPECT_EQ(effects->instances().Count(), 0) << "ended at the next update and not pooled";
  EXPECT_EQ(effects->pool().Count(), 0);
  // Many short frames give the pending load time to answer. The clone must stay null, as there is
  // no object left to attach it to.
  StepFrames(200, 1e-3);
  EXPECT_EQ(instance->attach(), nullptr);
}

// The duration is counted by the instance and not by its clone, so 0.5 + 0.5 ends the play even
// with nothing attached. Such an instance is pooled like any other.
TEST_F(SysEffectTest, ATemplateThatCannotBeLoadedLeavesAnInstanceThatStillPlaysItsDuration) {
  auto instance = effects->PlayAt(kMissing, {}, {}, Vector3::one(), 1);
  EXPECT_EQ(instance->attach(), nullptr);
  EXPECT_TRUE(instance->particles().empty());
  StepFrame(0.5);
  EXPECT_EQ(effects->instances().Count(), 1);
  StepFrame(0.5);
  EXPECT_EQ(effects->instances().Count(), 0);
  EXPECT_EQ(effects->pool().Count(), 1);
}

TEST_F(SysEffectTest, AnInstanceDestroyedFromOutsideEndsAtTheNextUpdateAndIsNotPooled) {
  auto instance = Spark(-1);
  Object::Destroy(instance->gameObject());  // gone at the end of this frame
  StepFrames(2);
  EXPECT_EQ(instance->gameObject(), nullptr);
  EXPECT_EQ(effects->instances().Count(), 0);
  EXPECT_EQ(effects->pool().Count(), 0);
  // The shared pointer keeps the instance alive after its game object is gone, so callers may
  // still hold it. Its setters have to accept the missing object and still return something to
  // chain on.
  instance->SetSpeed(3)->SetTime(1);  // harmless on a gone instance
  instance->Destroy();
}

// The keep time is the instance's own expire of 10 plus the service's 30, so nothing may go before
// 40 seconds. With frames of one second and a look every other frame, the scan has to catch it by
// 42.
TEST_F(SysEffectTest, APooledInstanceIsDestroyedInTheFirstScanAfterItsKeepTime) {
  auto instance = Spark(-1, 0, 1, -1, 10);
  instance->Destroy();
  const float pooledAt = Time::realtimeSinceStartup();
  GameObject* go = instance->gameObject();
  ASSERT_NE(go, nullptr);
  // -1 stands for not yet destroyed. It stops the loop at the first empty pool, and the limit of
  // 60 frames makes an instance that never expires fail the assertion instead of hanging the test.
  float destroyedAt = -1;
  for (int i = 0; i < 60 && destroyedAt < 0; ++i) {
    StepFrame(1);
    if (effects->pool().Count() == 0) destroyedAt = Time::realtimeSinceStartup();
  }
  ASSERT_GT(destroyedAt, 0);
  EXPECT_GT(destroyedAt, pooledAt + 40);
  EXPECT_LE(destroyedAt, pooledAt + 42) << "one pooled instance is looked at every other frame";
  // Leaving the pool only requests the destruction; the game object reads as null after one more
  // frame.
  StepFrame();
  EXPECT_EQ(instance->gameObject(), nullptr);
}

TEST_F(SysEffectTest, DestroyAllEffectsEndsThePlayingAndThePooled) {
  auto a = Spark(-1);
  auto b = Spark(-1);
  auto c = effects->PlayAt(kSmoke, {}, {}, Vector3::one(), -1);
  // Puts one instance into the pool, so that both the playing list and the pool have something to
  // clear.
  c->Destroy();
  effects->DestroyAllEffects();
  EXPECT_EQ(effects->instances().Count(), 0);
  EXPECT_TRUE(effects->name2instances().empty());
  EXPECT_EQ(effects->pool().Count(), 0);
  StepFrame();
  EXPECT_EQ(a->gameObject(), nullptr);
  EXPECT_EQ(c->gameObject(), nullptr);
  auto fresh = Spark(-1);
  // The test still holds the old instance, so its address cannot have been given to a new one and
  // the comparison is meaningful.
  EXPECT_NE(fresh.get(), a.get());
  EXPECT_NE(fresh->attach(), nullptr);
}

TEST_F(SysEffectTest, SteadyPlayingAllocatesNothingPerFrame) {
  for (int i = 0; i < 3; ++i) effects->PlayAt(kSmoke, {float(i), 0, 0}, {}, Vector3::one(), -1);
  auto spark = Spark(-1);
  StepFrames(240);  // lists, particle arrays and meshes reach their working sizes
  // Counting starts only after the warm-up; growth during those 240 frames is expected and must
  // not be included.
  AllocationCounter counter;
  StepFrames(60);
  EXPECT_EQ(counter.Allocations(), 0u);
  // Shows that the smoke was really emitting, since an idle effect would allocate nothing either.
  EXPECT_GT(effects->instances()[0]->particles()[0]->particleCount(), 10);
}

class SysEffectKeptForEverTest : public SysEffectTest {
 protected:
  // Replaces the service's keep time for this fixture only; the negative value switches expiry
  // off.
  float ServiceExpire() const override { return -1; }
};

// The instance adds an expire of 0, so nothing but the service's -1 keeps it. The 100 seconds are
// well beyond the 40 after which the other fixture's instance is destroyed.
TEST_F(SysEffectKeptForEverTest, ANegativeServiceExpiryKeepsPooledInstances) {
  auto instance = Spark(-1, 0, 1, -1, 0);
  instance->Destroy();
  StepFrames(100, 1);
  EXPECT_EQ(effects->pool().Count(), 1);
  EXPECT_NE(instance->gameObject(), nullptr);
}

}  // namespace
}  // namespace crisp::testing
