/*
 * Turns the physics engine's pairwise ignore flags into one collision mask per layer, so that a
 * lookup is a single array read.
 */
#include "Library/Kit/CollisionMatrixKit.h"

#include "platform/app/StartupHooks.h"
#include "platform/core/Contract.h"
#include "platform/physics/Physics.h"

namespace crisp {

void CollisionMatrixKit::Initialize() {
  for (int layer = 0; layer < 32; ++layer) {
    std::uint32_t mask = 0;
    for (int other = 0; other < 32; ++other) {
      // A layer that collides only with layers 0 and 5 gets 1 + 32 = 33. The shift is unsigned so
      // that bit 31 is well defined.
      if (!platform::Physics::GetIgnoreLayerCollision(layer, other)) mask |= 1u << other;
    }
    layer2mask[static_cast<std::size_t>(layer)] = static_cast<std::int32_t>(mask);
  }
}

std::int32_t CollisionMatrixKit::LayerToMask(int layer) {
  platform::Expect(layer >= 0 && layer < 32, "CollisionMatrixKit.LayerToMask: layer outside 0 to 31");
  return layer2mask[static_cast<std::size_t>(layer)];
}

void CollisionMatrixKit::RegisterStartupHook() {
  platform::StartupHooks::Register(platform::StartupPhase::AfterSceneLoad, "CollisionMatrixKit.Initialize",
                                   &Initialize);
}

}  // namespace crisp
