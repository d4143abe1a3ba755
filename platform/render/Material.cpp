/*
 * Stores a material's floats, vectors and textures in flat lists searched linearly by property id,
 * and resolves its shader. Setters and getters taking a name turn it into an id first, then share
 * the id path. After loading, OnAfterDeserialize moves the document fields into those lists, so a
 * later write to `color` or `smoothness` alone does not reach them.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/log/Debug.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

// Overwrites in place or appends, so an id occurs at most once and keeps its first position.
template <class V>
void Put(std::vector<std::pair<int, V>>& list, int id, V value) {
  for (auto& [k, v] : list)
    if (k == id) {
      v = value;
      return;
    }
  list.emplace_back(id, value);
}

// On a miss `out` keeps the caller's value; GetFloat relies on this for its 0 default.
template <class V>
bool Get(const std::vector<std::pair<int, V>>& list, int id, V& out) {
  for (const auto& [k, v] : list)
    if (k == id) {
      out = v;
      return true;
    }
  return false;
}

}  // namespace

Material::Material(Shader* shader) : shader_(shader) {
  SetName(shader ? shader->name() : std::string("Material"));
}

// The unused int keeps this from being a copy constructor. Shader and texture pointers are shared,
// not cloned.
Material::Material(const Material& other, int)
    : shaderName(other.shaderName),
      color(other.color),
      smoothness(other.smoothness),
      renderQueue(other.renderQueue),
      keywords(other.keywords),
      shader_(other.shader_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      textures_(other.textures_) {
  SetName(other.name());
}

int Material::effectiveRenderQueue() const {
  if (renderQueue >= 0) return renderQueue;
  return shader_ ? shader_->renderQueue() : 2000;
}

void Material::SetFloat(int id, float v) { Put(floats_, id, v); }
void Material::SetFloat(std::string_view name, float v) { SetFloat(ShaderIds::PropertyToID(name), v); }
void Material::SetVector(int id, Vector4 v) { Put(vectors_, id, v); }
void Material::SetTexture(int id, Texture* t) { Put(textures_, id, t); }
bool Material::TryGetFloat(int id, float& out) const { return Get(floats_, id, out); }
bool Material::TryGetVector(int id, Vector4& out) const { return Get(vectors_, id, out); }
bool Material::TryGetTexture(int id, Texture*& out) const { return Get(textures_, id, out); }

float Material::GetFloat(std::string_view name) const {
  float v = 0;
  TryGetFloat(ShaderIds::PropertyToID(name), v);
  return v;
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  // Removes every match, since a loaded `keywords` list may hold duplicates that EnableKeyword
  // would not have added.
  std::erase_if(keywords, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

void Material::OnAfterDeserialize() {
  // An empty name keeps the shader already set; an unknown one leaves it null, and the values
  // below are still copied.
  if (!shaderName.empty()) {
    shader_ = Shader::Find(shaderName);
    if (!shader_) Debug::LogError("Material " + name() + ": no shader named \"" + shaderName + "\"");
  }
  SetColor(ShaderIds::PropertyToID("_BaseColor"), color);
  SetFloat(ShaderIds::PropertyToID("_Smoothness"), smoothness);
}

}  // namespace crisp::platform
