/*
 * Computes what shadow sampling needs: a matrix from clip space to an atlas tile, the scale and
 * bias of a distance fade, and soft-shadow offsets.
 */
#include "CrispRP/ShadowUtils.h"

#include "platform/render/RenderPipeline.h"

namespace crisp {

using namespace platform;

Matrix4x4 ShadowUtils::ConvertToAtlasMatrix(Matrix4x4 m, Vector2 offset, float scale) {
  if (SystemInfo::usesReversedZBuffer())
    for (int c = 0; c < 4; ++c) m(2, c) = -m(2, c);
  for (int c = 0; c < 4; ++c) {
    const float w = m(3, c);
    // The offset is multiplied by w so that it survives the perspective divide: with offset 1 and
    // scale 0.5, x / w from -1 to 1 lands in 0.5 to 1.
    m(0, c) = (0.5f * (m(0, c) + w) + offset.x * w) * scale;
    m(1, c) = (0.5f * (m(1, c) + w) + offset.y * w) * scale;
    m(2, c) = 0.5f * (m(2, c) + w);
  }
  return m;
}

void ShadowUtils::GetScaleAndBiasForLinearDistanceFade(float fadeDistance, float border, float& scale, float& bias) {
  if (border < 0.0001f) {
    scale = 1000;
    bias = -1000 * fadeDistance;
    return;
  }
  const float b = (1 - border) * (1 - border) * fadeDistance;
  const float range = fadeDistance - b;
  if (!(range > 1e-6f)) {
    // A zero shadow distance leaves no room to fade in: fade at once, as without a border.
    scale = 1000;
    bias = -1000 * fadeDistance;
    return;
  }
  // With fadeDistance 100 and border 0.5, b is 25 and range 75, so d * scale + bias rises from 0
  // at 25 to 1 at 100.
  scale = 1 / range;
  bias = -b / range;
}

void ShadowUtils::SoftShadowOffsets(int tileSize, Vector4 out[4]) {
  const float t = 1.0f / float(tileSize > 0 ? tileSize : 1);
  const float h = t / 2;
  out[0] = {-h, -h, 0, 0};
  out[1] = {h, -h, 0, 0};
  out[2] = {-h, h, 0, 0};
  out[3] = {h, h, 0, 0};
}

}  // namespace crisp
