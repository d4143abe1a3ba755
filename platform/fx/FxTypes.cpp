/*
 * Describes the effect components and the records inside them to the type registry, one chain of
 * calls per type. The strings are the names used in documents, so a C++ member can be renamed
 * freely while a changed string no longer matches existing documents. A new member is not carried
 * by documents until it gets a Field entry here.
 */
#include "platform/fx/FxTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/fx/Animation.h"
#include "platform/fx/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/RenderRegistration.h"

namespace crisp::platform {

void RegisterFxTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls below, so a call that came back here while they run would return at once.
  registered = true;
  // The animation and render types go first, since the entries below build on them: curves sit
  // inside clips, and particle systems and trails name Renderer as their base.
  RegisterAnimTypes();
  RegisterRenderTypes();
  Reflect<ParticleBurst>("ParticleBurst").Field<&ParticleBurst::time>("time").Field<&ParticleBurst::count>("count");
  // `mesh` and `skinnedMeshRenderer` are left out: they are weak references to live objects, set
  // from code.
  Reflect<ParticleShapeModule>("ParticleShapeModule")
      .Field<&ParticleShapeModule::shapeType>("shapeType")
      .Field<&ParticleShapeModule::radius>("radius")
      .Field<&ParticleShapeModule::angle>("angle");
  Reflect<ParticleSystem>("ParticleSystem")
      .Base<Renderer>()
      .Field<&ParticleSystem::duration>("duration")
      .Field<&ParticleSystem::looping>("looping")
      .Field<&ParticleSystem::playOnAwake>("playOnAwake")
      .Field<&ParticleSystem::startLifetime>("startLifetime")
      .Field<&ParticleSystem::startSpeed>("startSpeed")
      .Field<&ParticleSystem::startSize>("startSize")
      .Field<&ParticleSystem::startColor>("startColor")
      .Field<&ParticleSystem::gravityModifier>("gravityModifier")
      .Field<&ParticleSystem::simulationSpeed>("simulationSpeed")
      .Field<&ParticleSystem::rateOverTime>("rateOverTime")
      .Field<&ParticleSystem::bursts>("bursts")
      .Field<&ParticleSystem::maxParticles>("maxParticles")
      .Field<&ParticleSystem::fadeOut>("fadeOut")
      .Field<&ParticleSystem::randomSeed>("randomSeed")
      .Field<&ParticleSystem::shape>("shape");
  Reflect<AnimationClipCurve>("AnimationClipCurve")
      .Field<&AnimationClipCurve::path>("path")
      .Field<&AnimationClipCurve::property>("property")
      .Field<&AnimationClipCurve::curve>("curve");
  // Records are registered from the inside out: the curve record, then the clip that holds a list
  // of them, then the components that hold clips.
  Reflect<AnimationClip>("AnimationClip")
      .Field<&AnimationClip::name>("name")
      .Field<&AnimationClip::length>("length")
      .Field<&AnimationClip::loop>("loop")
      .Field<&AnimationClip::curves>("curves");
  Reflect<Animation>("Animation")
      .Base<MonoBehaviour>()
      .Field<&Animation::clips>("clips")
      .Field<&Animation::playAutomatically>("playAutomatically");
  Reflect<Animator>("Animator")
      .Base<MonoBehaviour>()
      .Field<&Animator::motion>("motion")
      .Field<&Animator::speed>("speed")
      .Field<&Animator::logWarnings>("logWarnings");
  Reflect<TrailRenderer>("TrailRenderer")
      .Base<Renderer>()
      .Field<&TrailRenderer::time>("time")
      .Field<&TrailRenderer::minVertexDistance>("minVertexDistance")
      .Field<&TrailRenderer::startWidth>("startWidth")
      .Field<&TrailRenderer::endWidth>("endWidth")
      .Field<&TrailRenderer::startColor>("startColor")
      .Field<&TrailRenderer::endColor>("endColor")
      .Field<&TrailRenderer::emitting>("emitting");
}

}  // namespace crisp::platform
