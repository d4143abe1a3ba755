// The physics layer collision matrix cached as one bit mask per layer. Filled by Initialize, the
// start-up hook that runs after the first scene has loaded. Main thread.
#pragma once

#include <array>
#include <cstdint>

namespace crisp {

class CollisionMatrixKit {
 public:
  // Entry L has bit M set when layers L and M collide; all zero until Initialize.
  static inline std::array<std::int32_t, 32> layer2mask{};

  static void Initialize();
  // layer2mask[layer]; a layer outside 0 to 31 is a caller's bug.
  static std::int32_t LayerToMask(int layer);

  // Registers Initialize as the platform's start-up hook (phase AfterSceneLoad).
  static void RegisterStartupHook();
};

}  // namespace crisp
