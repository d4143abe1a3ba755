/*
 * Stores ignored layer pairs as one 32-bit mask per layer. Writes update the masks of both layers,
 * so a query reads only the first layer's mask.
 */
#include "platform/physics/Physics.h"

#include <string>

#include "platform/core/Contract.h"

namespace crisp::platform {
namespace {

void ExpectLayer(int layer) {
  // The message is built only when the check fails: this runs on every collision query.
  if (layer < 0 || layer >= Physics::kLayerCount) [[unlikely]] {
    ContractViolated("physics layer " + std::to_string(layer) + " is outside 0 to 31");
  }
}

}  // namespace

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  ExpectLayer(layer1);
  ExpectLayer(layer2);
  return (ignored_[static_cast<std::size_t>(layer1)] >> layer2) & 1u;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  ExpectLayer(layer1);
  ExpectLayer(layer2);
  // Ignoring layers 3 and 5 sets bit 5 in entry 3 and bit 3 in entry 5; for a layer paired with
  // itself, both calls touch the same bit.
  auto set = [ignore](std::uint32_t& mask, int bit) {
    if (ignore) {
      mask |= 1u << bit;
    } else {
      mask &= ~(1u << bit);
    }
  };
  set(ignored_[static_cast<std::size_t>(layer1)], layer2);
  set(ignored_[static_cast<std::size_t>(layer2)], layer1);
}

void Physics::ResetLayerCollisions() { ignored_.fill(0); }

}  // namespace crisp::platform
