// Small value types shared by cameras, lights, render textures, command buffers and drawing.
#pragma once

#include <cstdint>

namespace crisp::platform {

// The values are what content and settings store.
enum class CameraClearFlags : std::int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

enum class LightType : std::int32_t { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : std::int32_t { None = 0, Hard = 1, Soft = 2 };
enum class LightmapBakeType : std::int32_t { Realtime = 4, Baked = 2, Mixed = 1 };
enum class MixedLightingMode : std::int32_t { IndirectOnly = 0, Shadowmask = 2, Subtractive = 1 };

// How a light was baked; only mixed shadow-mask lights use `occlusionMaskChannel`.
struct LightBakingOutput {
  bool isBaked = false;
  LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
  MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
  std::int32_t occlusionMaskChannel = -1;  // 0..3, -1 none
};

enum class RenderTextureFormat : std::int32_t {
  ARGB32 = 0,      // 8 bits per channel
  Depth = 1,       // depth only, sampled as a depth texture
  ARGBHalf = 2,    // 16-bit float per channel (the default HDR format)
  Shadowmap = 3,   // depth only, sampled with comparison
  Default = 7,     // the platform default: ARGB32
  DefaultHDR = 9,  // the platform default HDR: ARGBHalf
};

// What the formats above resolve to on this platform.
constexpr RenderTextureFormat ResolveFormat(RenderTextureFormat f) {
  return f == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32
         : f == RenderTextureFormat::DefaultHDR ? RenderTextureFormat::ARGBHalf
                                                : f;
}
constexpr bool IsDepthFormat(RenderTextureFormat f) {
  return f == RenderTextureFormat::Depth || f == RenderTextureFormat::Shadowmap;
}

enum class FilterMode : std::int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

enum class RenderBufferLoadAction : std::int32_t { Load = 0, Clear = 1, DontCare = 2 };
enum class RenderBufferStoreAction : std::int32_t { Store = 0, Resolve = 1, StoreAndResolve = 2, DontCare = 3 };

// Size and kind of a temporary render texture.
struct RenderTextureDescriptor {
  int width = 0;
  int height = 0;
  int depthBufferBits = 0;  // 0 (none), 16, 24 or 32
  RenderTextureFormat format = RenderTextureFormat::Default;
  FilterMode filterMode = FilterMode::Point;
  int msaaSamples = 1;  // 1, 2, 4 or 8
  bool operator==(const RenderTextureDescriptor&) const = default;
};

enum class ShadowCastingMode : std::int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// Render queues: below 2500 is opaque, from 2501 transparent (the host's ranges).
struct RenderQueue {
  static constexpr int Background = 1000;
  static constexpr int Geometry = 2000;
  static constexpr int AlphaTest = 2450;
  static constexpr int GeometryLast = 2500;
  static constexpr int Transparent = 3000;
  static constexpr int Overlay = 4000;
};

struct RenderQueueRange {
  int lowerBound = 0;
  int upperBound = 5000;
  static constexpr RenderQueueRange all() { return {0, 5000}; }
  static constexpr RenderQueueRange opaque() { return {0, RenderQueue::GeometryLast}; }
  static constexpr RenderQueueRange transparent() { return {RenderQueue::GeometryLast + 1, 5000}; }
  constexpr bool Contains(int queue) const { return queue >= lowerBound && queue <= upperBound; }
  bool operator==(const RenderQueueRange&) const = default;
};

// Bit set of what the host sorts by, in the host's bit values.
enum class SortingCriteria : std::int32_t {
  None = 0,
  SortingLayer = 1,
  RenderQueue = 2,
  BackToFront = 4,
  QuantizedFrontToBack = 8,
  OptimizeStateChanges = 16,
  CanvasOrder = 32,
  CommonOpaque = 59,       // sorting layer, queue, front to back, state changes, canvas order
  CommonTransparent = 23,  // sorting layer, queue, back to front, state changes
};
constexpr bool HasCriteria(SortingCriteria set, SortingCriteria bit) {
  return (std::int32_t(set) & std::int32_t(bit)) != 0;
}

// Per-object values the drawing hands to shaders, in the host's bit values.
enum class PerObjectData : std::int32_t {
  None = 0,
  LightProbe = 1,
  ReflectionProbes = 2,
  LightProbeProxyVolume = 4,
  Lightmaps = 8,
  LightData = 16,
  MotionVectors = 32,
  LightIndices = 64,
  OcclusionProbe = 256,
  OcclusionProbeProxyVolume = 512,
  ShadowMask = 1024,
};

enum class GraphicsDeviceType : std::int32_t { OpenGLES3 = 11, Switch = 22, Null = 4 };
enum class CopyTextureSupport : std::int32_t { None = 0, Basic = 1, Copy3D = 2, DifferentTypes = 4, TextureToRT = 8, RTToTexture = 16 };

}  // namespace crisp::platform
