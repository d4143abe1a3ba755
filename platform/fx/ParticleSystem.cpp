/*
 * Simulates particles on the CPU and rebuilds one mesh of quads from them. Frame updates and
 * Simulate both go through Advance, which cuts the time into short steps; each step emits, then
 * moves, ages and removes particles, and the mesh is rebuilt once at the end. Three flags steer
 * this: playing, paused and emitting, where a system that no longer emits keeps playing until its
 * last particle dies. Code that changes the particle list outside Advance must rebuild the mesh
 * itself.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleShaders.h"

namespace crisp::platform {
namespace {

constexpr float kGravity = 9.81f;
// Longest simulation step: a long frame or a Simulate call runs in steps of at most this.
constexpr float kMaxStep = 1.0f / 30.0f;
constexpr float kPi = 3.14159265358979f;

}  // namespace

// `randomSeed` is declared before `random_`, so its default is already set here; Restart seeds
// again with the value it has by then.
ParticleSystem::ParticleSystem() : random_(randomSeed), mesh_(std::make_unique<Mesh>("Particles")) {
  castShadows = false;
  receiveShadows = false;
}

ParticleSystem::~ParticleSystem() = default;

Material* ParticleSystem::DefaultMaterial() { return DefaultParticleMaterial(); }

void ParticleSystem::SetShapeSkinnedMeshRenderer(SkinnedMeshRenderer* renderer, Mesh* sharedMesh) {
  shape.shapeType = ParticleSystemShapeType::SkinnedMeshRenderer;
  shape.skinnedMeshRenderer = renderer;
  shape.mesh = sharedMesh;
}

void ParticleSystem::Awake() {
  if (!sharedMaterial()) SetSharedMaterial(DefaultMaterial());
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  if (!isPlaying()) return;
  Advance(Time::deltaTime() * simulationSpeed);
}

// The callback gets each system as its argument and must work on that one, not on `this`.
template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  std::vector<ParticleSystem*> systems;
  gameObject()->GetComponentsInChildren(systems, true);
  for (ParticleSystem* system : systems) f(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // A paused system resumes where it was. One that is playing and still emitting is left alone,
    // but one that has stopped emitting starts over and loses its living particles.
    if (s.playing_ && s.paused_) {
      s.paused_ = false;
      return;
    }
    if (!s.playing_ || !s.emitting_) s.Restart();
    s.playing_ = true;
    s.paused_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& s) {
    s.emitting_ = false;
    s.paused_ = false;
    if (clear) s.particles_.clear();
    // With particles left the system stays playing, so updates go on ageing them, and Advance ends
    // the play when the last one is gone.
    if (s.particles_.empty()) s.playing_ = false;
    s.RebuildMesh();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    if (s.playing_) s.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    s.particles_.clear();
    s.RebuildMesh();
  });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& s) {
    // Without `restart` a playing system continues from its present state. `t` is not scaled by
    // `simulationSpeed`, unlike the time of a frame update.
    if (restart || !s.playing_) s.Restart();
    s.playing_ = true;
    s.paused_ = true;
    s.Advance(std::max(0.0f, t));
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto alive = [](const ParticleSystem& s) { return (s.playing_ && s.emitting_) || !s.particles_.empty(); };
  if (!withChildren) return alive(*this);
  std::vector<ParticleSystem*> systems;
  gameObject()->GetComponentsInChildren(systems, true);
  return std::any_of(systems.begin(), systems.end(), [&](const ParticleSystem* s) { return alive(*s); });
}

void ParticleSystem::Restart() {
  particles_.clear();
  // Seeding again makes each run draw the same sequence of random numbers.
  random_.seed(randomSeed);
  time_ = 0;
  emitDebt_ = 0;
  emitting_ = true;
}

void ParticleSystem::Advance(float dt) {
  // A dt of 0.05 runs as steps of about 0.033 and 0.017. Zero runs no step, yet the mesh is still
  // rebuilt below.
  while (dt > 0) {
    const float step = std::min(dt, kMaxStep);
    Step(step);
    dt -= step;
  }
  if (playing_ && !emitting_ && particles_.empty()) {
    playing_ = false;
    paused_ = false;
  }
  RebuildMesh();
}

void ParticleSystem::Step(float dt) {
  // Emit over [from, from + dt) of the cycle, then age and move everything for the whole step, so
  // a particle emitted at the start of a step has lived that step at its end whatever the step.
  if (emitting_) EmitOver(dt);
  // World down is taken into local space, where particles live, so they fall downwards in the
  // world even when the object is turned.
  const Vector3 gravity = transform()->InverseTransformDirection(Vector3::down()) * (kGravity * gravityModifier);
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes first and the position then uses the new value, so the result depends
    // slightly on the step length.
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::EmitOver(float dt) {
  // The lower limit keeps the fmod below from dividing by zero when `duration` is 0.
  const float cycle = std::max(duration, 1e-4f);
  auto emitBetween = [&](float from, float to) {
    emitDebt_ += rateOverTime * (to - from);
    // Only whole particles are emitted and the fraction is carried over: a rate of 10 with steps
    // of 1/60 adds about 0.17 each time, so a particle appears about every sixth step.
    int count = int(emitDebt_);
    emitDebt_ -= float(count);
    for (const ParticleBurst& burst : bursts)
      if (burst.time >= from && burst.time < to) count += burst.count;
    Emit(count);
  };
  const float from = time_;
  time_ += dt;
  if (time_ < cycle) {
    emitBetween(from, time_);
    return;
  }
  // A step across the end is split: with a duration of 1, going from 0.98 by 0.03 emits over 0.98
  // to 1 and, when looping, over 0 to 0.01, so a burst at time 0 fires again.
  emitBetween(from, cycle);
  if (looping) {
    time_ = std::fmod(time_ - cycle, cycle);
    emitBetween(0, time_);
  } else {
    time_ = cycle;
    emitting_ = false;
  }
}

float ParticleSystem::Random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

Vector3 ParticleSystem::EmissionPoint(Vector3& direction) {
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Sphere: {
      Vector3 d;
      // Points of the cube outside the unit sphere are drawn again, which makes directions even;
      // points close to zero are rejected because they have no usable direction.
      do {
        d = Vector3(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
      } while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-6f);
      direction = d.normalized();
      // The cube root spreads points evenly by volume: a draw of 0.5 lands at about 0.79 of the
      // radius.
      return direction * (shape.radius * std::cbrt(Random01()));
    }
    case ParticleSystemShapeType::Mesh:
    case ParticleSystemShapeType::SkinnedMeshRenderer: {
      const Mesh* mesh = shape.mesh.get();
      if (!mesh || mesh->vertices.empty()) break;
      // Float rounding can bring the product up to the vertex count, so the index is capped at the
      // last vertex.
      const size_t i = std::min(mesh->vertices.size() - 1, size_t(Random01() * float(mesh->vertices.size())));
      direction = i < mesh->normals.size() && mesh->normals[i].sqrMagnitude() > 0 ? mesh->normals[i].normalized()
                                                                                  : Vector3::up();
      return mesh->vertices[i];
    }
    case ParticleSystemShapeType::Cone: break;
  }
  // Cone around +y: a point on the base disc, tilted outwards by its distance from the axis.
  const float angle = Random01() * 2 * kPi;
  // The square root spreads points evenly over the disc, whose area grows with the square of the
  // distance.
  const float distance = std::sqrt(Random01());
  const Vector3 radial(std::cos(angle), 0, std::sin(angle));
  // With an angle of 25, a point halfway out is tilted by 12.5 degrees and one on the rim by the
  // full 25.
  const float tilt = shape.angle * kPi / 180.0f * distance;
  direction = (Vector3::up() * std::cos(tilt) + radial * std::sin(tilt)).normalized();
  return radial * (shape.radius * distance);
}

void ParticleSystem::Emit(int count) {
  // Particles above the limit are dropped, not saved for later. If the limit was lowered below the
  // living number, the count is negative and the loop does not run.
  count = std::min(count, maxParticles - int(particles_.size()));
  for (int i = 0; i < count; ++i) {
    Particle& p = particles_.emplace_back();
    Vector3 direction = Vector3::up();
    p.position = EmissionPoint(direction);
    p.velocity = direction * startSpeed;
    // Never zero, because the fade divides the age by it.
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.color = startColor;
  }
}

void ParticleSystem::RebuildMesh() {
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.normals.clear();
  m.uv.clear();
  m.triangles.clear();
  if (particles_.empty()) return;
  Vector3 low = particles_.front().position, high = low;
  float largest = 0;
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Particle& p : particles_) {
    const auto base = std::uint32_t(m.vertices.size());
    float alpha = std::clamp(p.color.a, 0.0f, 1.0f);
    if (fadeOut) alpha *= 1.0f - std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Kept above zero because the shader reads the corner from the sign of uv.y, which a size of 0
    // would lose.
    const float half = std::max(p.size * 0.5f, 1e-6f);
    for (const auto& c : kCorners) {
      m.vertices.push_back(p.position);
      m.normals.emplace_back(p.color.r, p.color.g, p.color.b);
      // Adding 1 keeps the sign readable at alpha 0: a left corner with alpha 0.25 is stored as
      // -1.25.
      m.uv.emplace_back(c[0] * (1.0f + alpha), c[1] * half);
    }
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + k);
    low = Vector3::Min(low, p.position);
    high = Vector3::Max(high, p.position);
    largest = std::max(largest, half);
  }
  // Two points outside the drawn triangles widen the bounds by the largest quad, for culling.
  m.vertices.push_back(low - Vector3::one() * largest);
  m.vertices.push_back(high + Vector3::one() * largest);
  m.RecalculateBounds();
}

const Mesh* ParticleSystem::drawnMesh() const { return particles_.empty() ? nullptr : mesh_.get(); }

}  // namespace crisp::platform
