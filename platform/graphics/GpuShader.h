// A GLSL ES 3.00 program: a vertex and a fragment stage compiled and linked at load.
//
// Vertex inputs bind to the fixed attribute locations of GpuMesh by name (a_position, a_color,
// a_normal, a_tangent, a_uv0..a_uv3). A source that does not compile or link gives no shader and an
// error that names the shader, the stage and the line, e.g.
//   shader 'UI/Default' fragment line 7: error: `colour' undeclared
//
// Main thread only; the GraphicsDevice must outlive it. Uniform locations are looked up once per
// name and cached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"

namespace crisp::platform {

class GpuShader {
 public:
  // Null on failure, with the reason in `error` and in the log.
  static std::unique_ptr<GpuShader> Compile(std::string name, std::string_view vertexSource,
                                            std::string_view fragmentSource, std::string* error = nullptr);
  ~GpuShader();
  GpuShader(const GpuShader&) = delete;
  GpuShader& operator=(const GpuShader&) = delete;

  const std::string& name() const { return name_; }
  std::uint32_t program() const { return program_; }

  // -1 when the program has no such active uniform (setting it then does nothing).
  int UniformLocation(std::string_view uniform);
  bool HasUniform(std::string_view uniform) { return UniformLocation(uniform) >= 0; }
  void SetInt(std::string_view uniform, int value);
  void SetFloat(std::string_view uniform, float value);
  void SetVector(std::string_view uniform, Vector4 value);
  void SetColor(std::string_view uniform, Color value) { SetVector(uniform, Vector4(value)); }
  void SetMatrix(std::string_view uniform, const Matrix4x4& value);

 private:
  GpuShader(std::string name, std::uint32_t program) : name_(std::move(name)), program_(program) {}
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string name_;
  std::uint32_t program_ = 0;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations_;
};

// Turns a compiler log into lines "shader '<name>' <stage> line <n>: <message>"; lines it cannot
// place keep their text after "shader '<name>' <stage>: ".
std::string DescribeShaderLog(std::string_view shaderName, std::string_view stage, std::string_view log);

}  // namespace crisp::platform
