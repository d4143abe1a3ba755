// Fixed-function state of a draw: blending, depth, stencil, face culling. Plain values; the device
// applies only what differs from the state it last set.
#pragma once

#include <cstdint>

namespace crisp::platform {

enum class BlendMode : std::uint8_t {
  Opaque,         // no blending
  Alpha,          // src * a + dst * (1 - a); alpha accumulates as coverage
  Premultiplied,  // src + dst * (1 - a)
  Additive,       // src * a + dst
};

enum class CompareFunc : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class StencilOp : std::uint8_t { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert, IncrementWrap, DecrementWrap };

enum class CullMode : std::uint8_t { Off, Back, Front };

struct DepthState {
  bool test = false;
  bool write = false;
  CompareFunc func = CompareFunc::LessEqual;
  bool operator==(const DepthState&) const = default;
};

struct StencilState {
  bool enabled = false;
  CompareFunc func = CompareFunc::Always;
  std::uint8_t reference = 0;
  std::uint8_t readMask = 0xFF;
  std::uint8_t writeMask = 0xFF;
  StencilOp fail = StencilOp::Keep;
  StencilOp depthFail = StencilOp::Keep;
  StencilOp pass = StencilOp::Keep;
  bool operator==(const StencilState&) const = default;
};

struct RenderState {
  BlendMode blend = BlendMode::Alpha;
  DepthState depth;
  StencilState stencil;
  CullMode cull = CullMode::Off;
  bool colorWrite = true;
  bool operator==(const RenderState&) const = default;
};

}  // namespace crisp::platform
