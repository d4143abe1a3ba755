/*
 * Holds the keywords and property values shared by all draws, in one process-wide object. Keywords
 * are a sorted list of unique ids; properties live in one unsorted list per value type, searched
 * from the front by id. Setters overwrite the slot of a known id or append a new one, and getters
 * report an absent id instead of adding it. Since each type has its own list, the same id can hold
 * a float and a vector at once.
 */
#include "platform/render/ShaderGlobals.h"

#include <algorithm>

#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

// The pointer leads into the vector, so adding a new id to that list can invalidate it. This also
// applies to the pointers and spans the Find methods return.
template <class V>
V* FindSlot(std::vector<V>& list, int id) {
  for (auto& s : list)
    if (s.id == id) return &s;
  return nullptr;
}
template <class V>
const V* FindSlot(const std::vector<V>& list, int id) {
  for (const auto& s : list)
    if (s.id == id) return &s;
  return nullptr;
}
template <class List, class V>
void Store(List& list, int id, const V& value) {
  if (auto* s = FindSlot(list, id)) {
    s->value = value;
  } else {
    list.push_back({id, value});
  }
}
template <class List, class E>
void StoreArray(List& list, int id, std::span<const E> values) {
  auto* s = FindSlot(list, id);
  if (!s) {
    list.push_back({id, {}});
    // Taken after the push, because growing the list may move its slots.
    s = &list.back();
  }
  s->value.assign(values.begin(), values.end());  // keeps capacity: no allocation in steady state
}

}  // namespace

ShaderGlobals& ShaderGlobals::Instance() {
  static ShaderGlobals globals;
  return globals;
}

void ShaderGlobals::EnableKeyword(int keywordId) {
  // Inserting at the lower bound keeps the list sorted and free of duplicates, which the binary
  // search relies on. With {3, 7}, enabling 5 gives {3, 5, 7}, and enabling 7 again changes
  // nothing. Enabling is not counted, so one disable undoes any number of enables.
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keywordId);
  if (it == keywords_.end() || *it != keywordId) keywords_.insert(it, keywordId);
}

void ShaderGlobals::DisableKeyword(int keywordId) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keywordId);
  if (it != keywords_.end() && *it == keywordId) keywords_.erase(it);
}

bool ShaderGlobals::IsKeywordEnabled(int keywordId) const {
  return std::binary_search(keywords_.begin(), keywords_.end(), keywordId);
}

bool ShaderGlobals::IsKeywordEnabled(std::string_view keyword) const {
  // Asking about a name not seen before interns it, so the id table can grow even though this
  // method is const.
  return IsKeywordEnabled(ShaderIds::PropertyToID(keyword));
}

void ShaderGlobals::SetFloat(int id, float v) { Store(floats_, id, v); }
void ShaderGlobals::SetVector(int id, Vector4 v) { Store(vectors_, id, v); }
void ShaderGlobals::SetMatrix(int id, const Matrix4x4& m) { Store(matrices_, id, m); }
void ShaderGlobals::SetTexture(int id, RenderTargetIdentifier t) { Store(textures_, id, t); }
void ShaderGlobals::SetVectorArray(int id, std::span<const Vector4> values) { StoreArray(vectorArrays_, id, values); }
void ShaderGlobals::SetMatrixArray(int id, std::span<const Matrix4x4> values) { StoreArray(matrixArrays_, id, values); }

bool ShaderGlobals::TryGetFloat(int id, float& out) const {
  const auto* s = FindSlot(floats_, id);
  // `out` is left alone when the id is absent, so a default the caller put there survives.
  if (s) out = s->value;
  return s != nullptr;
}

bool ShaderGlobals::TryGetVector(int id, Vector4& out) const {
  const auto* s = FindSlot(vectors_, id);
  if (s) out = s->value;
  return s != nullptr;
}

const Matrix4x4* ShaderGlobals::FindMatrix(int id) const {
  const auto* s = FindSlot(matrices_, id);
  return s ? &s->value : nullptr;
}

std::span<const Vector4> ShaderGlobals::FindVectorArray(int id) const {
  const auto* s = FindSlot(vectorArrays_, id);
  // An array set with no elements looks the same to the caller as one never set.
  return s ? std::span<const Vector4>(s->value) : std::span<const Vector4>();
}

std::span<const Matrix4x4> ShaderGlobals::FindMatrixArray(int id) const {
  const auto* s = FindSlot(matrixArrays_, id);
  return s ? std::span<const Matrix4x4>(s->value) : std::span<const Matrix4x4>();
}

const RenderTargetIdentifier* ShaderGlobals::FindTexture(int id) const {
  const auto* s = FindSlot(textures_, id);
  return s ? &s->value : nullptr;
}

// Ids already interned by ShaderIds stay valid.
void ShaderGlobals::Reset() {
  keywords_.clear();
  floats_.clear();
  vectors_.clear();
  matrices_.clear();
  vectorArrays_.clear();
  matrixArrays_.clear();
  textures_.clear();
}

}  // namespace crisp::platform
