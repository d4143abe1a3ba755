// Shadow arithmetic shared by the main-light and additional-light passes.
#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"

namespace crisp {

struct ShadowUtils {
  // Maps clip space of a shadow view into its tile of the atlas: x, y into the tile at `offset`
  // (column, row) of size `scale`, depth into 0..1.
  static platform::Matrix4x4 ConvertToAtlasMatrix(platform::Matrix4x4 m, platform::Vector2 offset, float scale);
  // Linear fade over the last `border` fraction of `fadeDistance`; never divides by zero.
  static void GetScaleAndBiasForLinearDistanceFade(float fadeDistance, float border, float& scale, float& bias);
  // The four soft-shadow sample offsets (half a texel of a tile of `tileSize`).
  static void SoftShadowOffsets(int tileSize, platform::Vector4 out[4]);
};

}  // namespace crisp
