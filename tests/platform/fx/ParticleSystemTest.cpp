// The particle simulation driven by frames of the manual clock and by Simulate.
#include "platform/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

namespace crisp::testing {
namespace {

using namespace platform;

class ParticleSystemTest : public EngineFixture {
 protected:
  // A system that bursts `burst` particles at the start and emits `rate` per second after that.
  ParticleSystem* MakeSystem(const std::string& name, int burst, float rate, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    auto* system = go->AddComponent<ParticleSystem>();
    system->duration = 1;
    system->looping = false;
    system->startLifetime = 0.5f;
    system->startSpeed = 2;
    system->startSize = 0.1f;
    system->rateOverTime = rate;
    system->bursts = {ParticleBurst{0, burst}};
    system->Stop(false, true);
    system->Play(false);
    return system;
  }
};

TEST_F(ParticleSystemTest, ABurstLivesItsLifetimeAndAOneShotSystemThenEnds) {
  ParticleSystem* system = MakeSystem("Burst", 20, 0);
  StepFrames(15);  // 0.25 s
  EXPECT_EQ(system->particleCount(), 20);
  EXPECT_TRUE(system->IsAlive());
  EXPECT_NE(system->drawnMesh(), nullptr);
  StepFrames(21);  // 0.6 s: the burst has died, the one-second emission is still running
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_EQ(system->drawnMesh(), nullptr);
  EXPECT_TRUE(system->IsAlive());
  StepFrames(30);  // past the duration
  EXPECT_FALSE(system->IsAlive());
  EXPECT_FALSE(system->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesMoveAtTheirStartSpeedAndFallWithGravity) {
  ParticleSystem* system = MakeSystem("Fall", 1, 0);
  system->startLifetime = 5;
  system->shape.radius = 0;
  system->shape.angle = 0;
  system->gravityModifier = 1;
  system->Simulate(0);
  system->Play();
  StepFrames(60);  // 1 s
  ASSERT_EQ(system->particleCount(), 1);
  const Particle& p = system->particles().front();
  EXPECT_NEAR(p.velocity.y, 2 - 9.81f, 1e-3f);
  EXPECT_NEAR(p.position.y, 2 - 9.81f / 2, 0.1f);  // stepped integration, close to the exact fall
  EXPECT_NEAR(p.position.x, 0, 1e-5f);
}

TEST_F(ParticleSystemTest, SimulateRestartsFromTheBeginningAndShowsThePlayedState) {
  ParticleSystem* played = MakeSystem("Played", 10, 20);
  ParticleSystem* simulated = MakeSystem("Simulated", 10, 20);
  simulated->transform()->SetPosition({5, 0, 0});
  StepFrames(24);  // 0.4 s of play for both
  simulated->Simulate(0.4f);
  EXPECT_TRUE(simulated->isPaused());
  EXPECT_NEAR(simulated->time(), played->time(), 1e-4f);
  ASSERT_NEAR(simulated->particleCount(), played->particleCount(), 1);
  for (int i = 0; i < 10; ++i) {  // the burst: same seed, same directions, same age
    SCOPED_TRACE(i);
    EXPECT_NEAR(simulated->particles()[size_t(i)].position.x, played->particles()[size_t(i)].position.x, 1e-3f);
    EXPECT_NEAR(simulated->particles()[size_t(i)].position.y, played->particles()[size_t(i)].position.y, 1e-3f);
    EXPECT_NEAR(simulated->particles()[size_t(i)].age, 0.4f, 1e-4f);
  }
  const Vector3 first = simulated->particles().front().position;
  simulated->Simulate(0.4f);  // again from the start: the same picture
  EXPECT_EQ(simulated->particles().front().position, first);
  StepFrames(6);  // paused: nothing moves
  EXPECT_EQ(simulated->particles().front().position, first);
  simulated->Play();
  StepFrames(6);
  EXPECT_NEAR(simulated->time(), 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, SimulationSpeedScalesTheClockAndLoopingRepeatsTheBursts) {
  ParticleSystem* system = MakeSystem("Loop", 5, 0);
  system->looping = true;
  system->startLifetime = 10;
  system->simulationSpeed = 2;
  StepFrames(75);  // 1.25 s of frames = 2.5 s of effect: bursts at 0, 1 and 2
  EXPECT_EQ(system->particleCount(), 15);
  EXPECT_NEAR(system->time(), 0.5f, 1e-3f);
  system->Stop();
  StepFrames(60);
  EXPECT_EQ(system->particleCount(), 15) << "stopping lets living particles finish their lives";
  EXPECT_FALSE(system->isEmitting());
}

TEST_F(ParticleSystemTest, ChildrenFollowTheirParentWhenAskedTo) {
  ParticleSystem* parent = MakeSystem("Parent", 3, 0);
  ParticleSystem* child = MakeSystem("Child", 4, 0, parent->transform());
  child->startLifetime = 3;
  parent->Simulate(0.3f, true);
  EXPECT_NEAR(child->time(), 0.3f, 1e-4f);
  EXPECT_TRUE(child->isPaused());
  parent->Play(true);
  parent->Stop(true, false);
  EXPECT_FALSE(child->isEmitting());
  StepFrames(30);  // the parent's particles are gone, the child's live on
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Simulate(0.1f, false);
  EXPECT_NEAR(parent->time(), 0.1f, 1e-4f);
  EXPECT_NEAR(child->time(), 0.3f, 1e-4f) << "without children the child is left alone";
  EXPECT_EQ(child->particleCount(), 4);
}

TEST_F(ParticleSystemTest, AMeshShapeEmitsFromItsVertices) {
  Mesh mesh;
  mesh.vertices = {{5, 0, 0}, {5, 0, 0}};
  mesh.normals = {{0, 0, 1}, {0, 0, 1}};
  ParticleSystem* system = MakeSystem("Skin", 8, 0);
  system->startLifetime = 1;
  system->SetShapeSkinnedMeshRenderer(nullptr, &mesh);
  system->Simulate(0.5f);
  ASSERT_EQ(system->particleCount(), 8);
  for (const Particle& p : system->particles()) {
    EXPECT_NEAR(p.position.x, 5, 1e-4f);
    EXPECT_NEAR(p.position.z, 1, 1e-3f);  // 0.5 s at speed 2 along the vertex normal
  }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleSystem* system = MakeSystem("Capped", 50, 0);
  system->maxParticles = 12;
  system->Simulate(0.1f);
  EXPECT_EQ(system->particleCount(), 12);
}

}  // namespace
}  // namespace crisp::testing
