/*
 * Looks for the socket each frame and, once its renderer is found, gives that renderer and its
 * mesh to the particle system.
 */
#include "Library/Mesh/BindSkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace crisp {

// A flag left true by an earlier binding or by field data would make Update return at once.
void BindSkinnedMeshRenderer::OnEnable() { bind = false; }

void BindSkinnedMeshRenderer::Update() {
  platform::ParticleSystem* system = particle.get();
  if (!system || bind) return;
  platform::Transform* socket = system->transform()->root()->Find(socketName);
  if (!socket) return;
  auto* skinned = socket->gameObject()->GetComponent<platform::SkinnedMeshRenderer>();
  if (!skinned) return;
  system->SetShapeSkinnedMeshRenderer(skinned, skinned->sharedMesh.get());
  SetEnabled(false);
  bind = true;
}

}  // namespace crisp
