// A material: a shader plus the property values and local keywords it draws with. Values not set
// on the material fall back to the global values of the same id (ShaderGlobals), then to zero.
//
// In documents a material is a settings asset:
//   { "$type": "Material", "name": "Ground",
//     "fields": { "shaderName": "Crisp/Lit", "color": {"r":..}, "smoothness": 0.3,
//                 "renderQueue": -1, "keywords": ["_ALPHA_BLEND"] } }
// ("renderQueue" -1 takes the shader's). Main thread only; owned by its maker.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ScriptableObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector4.h"
#include "platform/render/Shader.h"

namespace crisp::platform {

class Texture;

class Material : public ScriptableObject {
 public:
  Material() = default;
  // A material of `shader` (null draws nothing).
  explicit Material(Shader* shader);
  // A copy of another material's shader, values and keywords.
  explicit Material(const Material& other, int);

  // Document fields (read back into the properties after loading).
  std::string shaderName;
  Color color = Color::white();  // "_BaseColor"
  float smoothness = 0.5f;       // "_Smoothness"
  int renderQueue = -1;
  std::vector<std::string> keywords;
  // Texture properties by asset path ("_MainTex" -> "Assets/Content/UI/Icon.png"), as material
  // files name them; whoever loads the material binds the textures.
  std::map<std::string, std::string> texturePaths;

  Shader* shader() const { return shader_; }
  void SetShader(Shader* shader) { shader_ = shader; }
  // The queue it draws in: its own when set, else the shader's.
  int effectiveRenderQueue() const;

  void SetFloat(int id, float v);
  void SetFloat(std::string_view name, float v);
  void SetVector(int id, Vector4 v);
  void SetColor(int id, Color c) { SetVector(id, Vector4(c)); }
  void SetTexture(int id, Texture* t);
  bool TryGetFloat(int id, float& out) const;
  bool TryGetVector(int id, Vector4& out) const;
  bool TryGetTexture(int id, Texture*& out) const;
  float GetFloat(std::string_view name) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

  const std::vector<std::pair<int, float>>& floats() const { return floats_; }
  const std::vector<std::pair<int, Vector4>>& vectors() const { return vectors_; }
  const std::vector<std::pair<int, Texture*>>& textures() const { return textures_; }

  // Document callback: resolves `shaderName` and copies the fields into the properties.
  void OnAfterDeserialize();

 private:
  Shader* shader_ = nullptr;
  std::vector<std::pair<int, float>> floats_;
  std::vector<std::pair<int, Vector4>> vectors_;
  std::vector<std::pair<int, Texture*>> textures_;
};

}  // namespace crisp::platform
