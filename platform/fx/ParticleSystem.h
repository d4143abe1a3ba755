// A particle system: a CPU simulation of camera-facing quads, drawn as a renderer.
//
// Particles are simulated in the system's local space: emitted at a rate per second and in bursts
// over a `duration` (repeated while `looping`), each with a start lifetime, speed, size and
// colour, falling with `gravityModifier` × 9.81 m/s² along world -y (taken into local space), and
// fading out over their life when `fadeOut`. The emission shape is a cone around local +y, a
// sphere, or the vertices of a mesh (for a skinned renderer its shared mesh, set together with it).
//
// In documents:
//   { "type": "ParticleSystem", "fields": { "duration": 1, "looping": false, "startLifetime": 1,
//       "startSpeed": 2, "startSize": 0.2, "startColor": {"r":1,"g":0.5,"b":0,"a":1},
//       "rateOverTime": 20, "bursts": [ {"time": 0, "count": 30} ],
//       "shape": {"shapeType": 1, "radius": 0.5} } }
//
// The simulation advances in the frame update by the scaled delta × `simulationSpeed`; `Simulate`
// runs it to a given time at once. Randomness comes from `randomSeed`, so a system restarted from
// the beginning replays the same particles. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/core/WeakRef.h"

namespace crisp::platform {


enum class ParticleSystemShapeType : std::int32_t { Cone = 0, Sphere = 1, Mesh = 2, SkinnedMeshRenderer = 3 };

struct ParticleBurst {
  float time = 0;
  int count = 10;
};

struct ParticleShapeModule {
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1;
  float angle = 25;  // cone half angle in degrees
  // Emission from vertices (Mesh and SkinnedMeshRenderer shapes); not in documents. Weak: the mesh
  // belongs to its renderer (a combined mesh is deleted with it), and a gone one emits from the centre.
  WeakRef<Mesh> mesh;
  WeakRef<SkinnedMeshRenderer> skinnedMeshRenderer;
};

struct Particle {
  Vector3 position;  // local space
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color = Color::white();
};

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  float gravityModifier = 0;
  float simulationSpeed = 1;
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  bool fadeOut = false;
  std::uint32_t randomSeed = 1;
  ParticleShapeModule shape;

  // Emission from a skinned renderer's mesh (`sharedMesh` is what it draws).
  void SetShapeSkinnedMeshRenderer(SkinnedMeshRenderer* renderer, Mesh* sharedMesh);

  void Play(bool withChildren = true);
  // Stops emitting; living particles finish their lives (or vanish at once with `clear`).
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Runs the simulation `t` seconds on (from the beginning when `restart`) and leaves it paused.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  // Emitting, or particles still alive (in this system or, with children, below it).
  bool IsAlive(bool withChildren = true) const;

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  float time() const { return time_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  const Mesh* drawnMesh() const override;

  // The built-in material particles draw with when none is assigned (shader "Particles/Unlit").
  static Material* DefaultMaterial();

 protected:
  void Awake() override;
  void Update() override;

 private:
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void Restart();
  void Advance(float dt);
  void Step(float dt);
  void EmitOver(float dt);
  void Emit(int count);
  Vector3 EmissionPoint(Vector3& direction);
  float Random01();
  void RebuildMesh();

  std::vector<Particle> particles_;
  std::mt19937 random_;
  std::unique_ptr<Mesh> mesh_;
  float time_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
};

}  // namespace crisp::platform
