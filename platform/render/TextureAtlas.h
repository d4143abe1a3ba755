// Packing many textures into one, so that parts drawn with different pictures can share a single
// material. Main thread only (textures are main-thread objects).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/app/RuntimePlatform.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"

namespace crisp::platform {

// The device format a packed texture takes on each platform: PVRTC with alpha at 4 bits per pixel
// on iOS, ETC2 RGBA at 8 bits per channel on Android, uncompressed 32-bit RGBA elsewhere.
TextureFormat AtlasFormatFor(RuntimePlatform platform);

// A new square texture of `size` with a full mip chain, in the running platform's atlas format.
std::unique_ptr<Texture2D> CreateAtlasTexture(int size, std::string name = "Atlas");

// Packs `textures` into `atlas` (its size stays) with `padding` pixels between neighbours and
// returns one rectangle per texture, in order, in normalized atlas coordinates (0..1, v up as the
// UVs are). Copies of the same texture share one place. When they do not all fit at their size,
// every texture is scaled down by the same factor until they do. A null entry gets an empty
// rectangle, and so does every texture when the atlas is no longer readable. The atlas is
// cleared to transparent black first and applied with mipmaps.
std::vector<Rect> PackTextures(Texture2D& atlas, std::span<const Texture2D* const> textures, int padding);

}  // namespace crisp::platform
