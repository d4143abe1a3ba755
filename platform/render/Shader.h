// Shaders: a named set of passes written in GLSL ES 3.00. Each pass has tags ("LightMode" picks
// the pass when drawing), fixed render state (blend factors may come from global float
// properties, as the final blit's do) and the keywords it is compiled with: one variant per set
// of its declared keywords that is switched on when it draws.
//
// A pass's sources are bodies without "#version": the device puts "#version 300 es", the
// precision and one "#define" per enabled keyword in front, so compile errors name the line of the
// body. Shaders are registered once (ShaderLibrary) and live for the process. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/graphics/RenderState.h"

namespace crisp::platform {

// Host blend factor values (they are stored in float properties such as "_CameraSrcBlend").
enum class BlendFactorCode : std::int32_t {
  Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5,
  OneMinusSrcColor = 6, DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9, OneMinusSrcAlpha = 10,
};

// A blend factor fixed in the pass, or read from a global float property when it draws.
struct BlendFactor {
  BlendFactorCode constant = BlendFactorCode::One;
  int propertyId = 0;  // non-zero: the global float of that id decides
};

struct ShaderPass {
  std::string name;
  std::vector<std::pair<std::string, std::string>> tags;  // e.g. {"LightMode", "UniversalForward"}
  std::string vertexSource;
  std::string fragmentSource;
  std::vector<std::string> keywords;  // keywords this pass has variants for
  CullMode cull = CullMode::Back;
  bool zWrite = true;
  CompareFunc zTest = CompareFunc::LessEqual;
  bool blend = false;
  BlendFactor srcBlend{BlendFactorCode::One, 0};
  BlendFactor dstBlend{BlendFactorCode::Zero, 0};
  bool colorMask = true;  // false: depth only

  // The tag's value; empty when the pass has no such tag.
  std::string_view Tag(std::string_view key) const;
  std::string_view lightMode() const { return Tag("LightMode"); }
  // The "LightMode" name as an interned id (0 when the pass has none), for per-draw matching.
  int lightModeId = 0;
};

class Shader : public Object {
 public:
  Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue = 2000);

  int passCount() const { return int(passes_.size()); }
  const ShaderPass& pass(int index) const { return passes_.at(size_t(index)); }
  // Index of the first pass whose "LightMode" tag is `lightMode`; -1 when none.
  int FindPassByLightMode(std::string_view lightMode) const;
  int renderQueue() const { return renderQueue_; }
  bool isSupported() const { return !passes_.empty(); }

  // A registered shader by name; null (nothing logged) when unknown.
  static Shader* Find(std::string_view name);

 private:
  std::vector<ShaderPass> passes_;
  int renderQueue_;
};

// The process's shaders by name. The built-in error shader "Hidden/InternalErrorShader" (flat
// magenta, pass tag "Always") is always there.
class ShaderLibrary {
 public:
  ShaderLibrary() = delete;
  // Registers (or replaces, keeping the old object alive for materials that hold it) a shader.
  static Shader* Add(std::unique_ptr<Shader> shader);
  static Shader* Find(std::string_view name);
};

}  // namespace crisp::platform
