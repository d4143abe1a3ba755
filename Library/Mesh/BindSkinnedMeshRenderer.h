// Placed next to a particle system in a character's effect: makes the particles emit from the
// skinned mesh at a named socket of the character, once that socket exists. The socket is a path
// below the top of the particle system's hierarchy ("Body/Cloak"); until it exists and carries a
// skinned mesh renderer, it is looked up again every frame. Once bound, the component disables
// itself. Enabling it again binds anew.
//
// In documents: { "type": "BindSkinnedMeshRenderer",
//                 "fields": { "particle": {"$ref": "Sparks"}, "socketName": "Body/Cloak" } }
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/fx/ParticleSystem.h"

namespace crisp {

class BindSkinnedMeshRenderer : public platform::MonoBehaviour {
 public:
  platform::WeakRef<platform::ParticleSystem> particle;
  std::string socketName;
  bool bind = false;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace crisp
