// The physics layer collision settings: for every pair of layers 0 to 31, whether collisions
// between them are ignored. Symmetric; every pair collides until told otherwise. Main thread.
#pragma once

#include <array>
#include <cstdint>

namespace crisp::platform {

class Physics {
 public:
  Physics() = delete;

  static constexpr int kLayerCount = 32;

  // Layers outside 0 to 31 are a caller's bug.
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  // Every pair collides again (a fresh project's settings; tests).
  static void ResetLayerCollisions();

 private:
  static inline std::array<std::uint32_t, kLayerCount> ignored_{};  // bit M of entry L: L and M ignore
};

}  // namespace crisp::platform
