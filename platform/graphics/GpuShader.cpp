/*
 * Compiles and links GLSL programs, rewrites driver logs into messages that name the shader, stage
 * and line, and sets uniforms by name. Compile runs CompileStage for each stage and then links; a
 * failure at any step frees what was made, logs the reason and returns null. The setters share a
 * cache of uniform locations and make the program current before writing.
 */
#include "platform/graphics/GpuShader.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {

// The position in this list is the attribute location, so the order must match VertexAttribute,
// whose values GpuMesh uses as locations.
constexpr const char* kAttributeNames[] = {"a_position", "a_color", "a_normal", "a_tangent",
                                           "a_uv0",      "a_uv1",   "a_uv2",    "a_uv3"};

// Reads a decimal number at `pos`; advances past it. False when there is none.
bool ReadNumber(std::string_view text, std::size_t& pos, int& value) {
  const char* first = text.data() + pos;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  // On failure `pos` stays where it was.
  if (ec != std::errc() || end == first) return false;
  pos += static_cast<std::size_t>(end - first);
  return true;
}

// Finds the source line in one compiler log line. Mesa writes "0:7(12): error: ...", other
// drivers "ERROR: 0:7: ...". Returns the line and the message after the location.
bool ParseLocation(std::string_view line, int& sourceLine, std::string_view& message) {
  std::string_view rest = line;
  std::string_view severity;
  if (rest.starts_with("ERROR: ") || rest.starts_with("WARNING: ")) {
    severity = rest.substr(0, rest.find(':'));
    // Drops the severity word and its space: "ERROR: 0:7: bad" becomes "0:7: bad".
    rest.remove_prefix(rest.find(' ') + 1);
  }
  std::size_t pos = 0;
  int file = 0;
  // The first number is the index of the source string. CompileStage passes a single string, so it
  // only serves to recognise the format.
  if (!ReadNumber(rest, pos, file) || pos >= rest.size() || rest[pos] != ':') return false;
  ++pos;
  if (!ReadNumber(rest, pos, sourceLine)) return false;
  // Skips the column that Mesa puts in brackets after the line number.
  if (pos < rest.size() && rest[pos] == '(') {
    std::size_t close = rest.find(')', pos);
    if (close == std::string_view::npos) return false;
    pos = close + 1;
  }
  if (pos < rest.size() && rest[pos] == ':') ++pos;
  while (pos < rest.size() && rest[pos] == ' ') ++pos;
  message = rest.substr(pos);
  (void)severity;
  return true;
}

// Programs and shaders have separate query functions in GL, and `program` picks the pair that fits
// `object`.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length includes the terminating zero, which the trimming at the end removes along with
  // trailing newlines. No log gives an empty string.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    if (program)
      glGetProgramInfoLog(object, length, nullptr, log.data());
    else
      glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Returns a shader the caller must delete, or 0 with `error` filled in and nothing left to free.
GLuint CompileStage(GLenum kind, std::string_view source, std::string_view shaderName, std::string& error) {
  const std::string_view stage = kind == GL_VERTEX_SHADER ? "vertex" : "fragment";
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  // The length is passed explicitly because a string_view need not end in a zero.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = InfoLog(shader, false);
    // A driver may fail without writing a log, so the message then still names the shader and
    // stage.
    error = log.empty() ? fmt::format("shader '{}' {}: does not compile", shaderName, stage)
                        : DescribeShaderLog(shaderName, stage, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Handles the log line by line, dropping empty lines and joining the rest without a final newline.
// A line with no recognisable location is kept whole.
std::string DescribeShaderLog(std::string_view shaderName, std::string_view stage, std::string_view log) {
  std::string out;
  while (!log.empty()) {
    std::size_t end = log.find('\n');
    std::string_view line = log.substr(0, end);
    // The last line may have no newline; the empty view then ends the loop.
    log = end == std::string_view::npos ? std::string_view{} : log.substr(end + 1);
    if (line.empty()) continue;
    if (!out.empty()) out += '\n';
    int sourceLine = 0;
    std::string_view message;
    if (ParseLocation(line, sourceLine, message))
      out += fmt::format("shader '{}' {} line {}: {}", shaderName, stage, sourceLine, message);
    else
      out += fmt::format("shader '{}' {}: {}", shaderName, stage, line);
  }
  return out;
}

std::unique_ptr<GpuShader> GpuShader::Compile(std::string name, std::string_view vertexSource,
                                              std::string_view fragmentSource, std::string* error) {
  GraphicsDevice::Current().RequireOwnerThread("GpuShader::Compile");
  std::string reason;
  // Reads `reason` when called, so it must be filled in before each use.
  auto fail = [&]() -> std::unique_ptr<GpuShader> {
    Debug::LogError(reason);
    if (error) *error = reason;
    return nullptr;
  };
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name, reason);
  if (!vs) return fail();
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name, reason);
  if (!fs) {
    // The vertex stage is already compiled and belongs to no program yet, so it is freed here.
    glDeleteShader(vs);
    return fail();
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Bindings take effect at link time, so they must come before glLinkProgram. Names the shader
  // does not use do no harm.
  for (GLuint i = 0; i < std::size(kAttributeNames); ++i) glBindAttribLocation(program, i, kAttributeNames[i]);
  glLinkProgram(program);
  // While attached, the shaders are only marked for deletion; GL frees them with the program. This
  // covers the failed link too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    reason = fmt::format("shader '{}' does not link: {}", name, InfoLog(program, true));
    glDeleteProgram(program);
    return fail();
  }
  // The calls above are not wrapped in GL_CHECK, so their pending errors are collected here under
  // one name.
  CheckGlErrors("GpuShader::Compile");
  return std::unique_ptr<GpuShader>(new GpuShader(std::move(name), program));
}

GpuShader::~GpuShader() {
  if (!GraphicsDevice::Exists()) return;
  // The device is told while the program still exists.
  GraphicsDevice::Current().ForgetShader(this);
  glDeleteProgram(program_);
}

// Asks GL once per name and remembers the answer, including -1 for a uniform the program lacks.
// The string copy gives GL the zero-terminated name it needs.
int GpuShader::UniformLocation(std::string_view uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  std::string key(uniform);
  int location = glGetUniformLocation(program_, key.c_str());
  locations_.emplace(std::move(key), location);
  return location;
}

void GpuShader::SetInt(std::string_view uniform, int value) {
  int location = UniformLocation(uniform);
  // A uniform that is absent, or that the linker removed as unused, is skipped quietly, and the
  // current shader stays as it was.
  if (location < 0) return;
  // glUniform calls write to the program in use, so this one must be made current first. The other
  // setters follow the same order.
  GraphicsDevice::Current().UseShader(*this);
  GL_CHECK(glUniform1i(location, value));
}

void GpuShader::SetFloat(std::string_view uniform, float value) {
  int location = UniformLocation(uniform);
  if (location < 0) return;
  GraphicsDevice::Current().UseShader(*this);
  GL_CHECK(glUniform1f(location, value));
}

void GpuShader::SetVector(std::string_view uniform, Vector4 value) {
  int location = UniformLocation(uniform);
  if (location < 0) return;
  GraphicsDevice::Current().UseShader(*this);
  GL_CHECK(glUniform4f(location, value.x, value.y, value.z, value.w));
}

void GpuShader::SetMatrix(std::string_view uniform, const Matrix4x4& value) {
  int location = UniformLocation(uniform);
  if (location < 0) return;
  GraphicsDevice::Current().UseShader(*this);
  // Storage is by column, which is what GL expects without transposing.
  GL_CHECK(glUniformMatrix4fv(location, 1, GL_FALSE, &value.m[0][0]));
}

}  // namespace crisp::platform
