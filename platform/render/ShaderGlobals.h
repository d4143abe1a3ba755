// Global shader state: keywords and property values that every draw sees unless its material
// sets its own. Commands change it when the device executes them, and it persists from frame to
// frame (a keyword stays on until something turns it off). Main thread only.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/RenderTargetIdentifier.h"

namespace crisp::platform {

class ShaderGlobals {
 public:
  static ShaderGlobals& Instance();

  void EnableKeyword(int keywordId);
  void DisableKeyword(int keywordId);
  bool IsKeywordEnabled(int keywordId) const;
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<int>& enabledKeywords() const { return keywords_; }

  void SetFloat(int id, float v);
  void SetInt(int id, int v) { SetFloat(id, float(v)); }
  void SetVector(int id, Vector4 v);
  void SetMatrix(int id, const Matrix4x4& m);
  void SetVectorArray(int id, std::span<const Vector4> values);
  void SetMatrixArray(int id, std::span<const Matrix4x4> values);
  void SetTexture(int id, RenderTargetIdentifier t);

  // Null / false when never set.
  bool TryGetFloat(int id, float& out) const;
  bool TryGetVector(int id, Vector4& out) const;
  const Matrix4x4* FindMatrix(int id) const;
  std::span<const Vector4> FindVectorArray(int id) const;
  std::span<const Matrix4x4> FindMatrixArray(int id) const;
  const RenderTargetIdentifier* FindTexture(int id) const;

  // Forgets everything (tests start from a clean device).
  void Reset();

 private:
  template <class V>
  struct Slot {
    int id;
    V value;
  };
  std::vector<int> keywords_;
  std::vector<Slot<float>> floats_;
  std::vector<Slot<Vector4>> vectors_;
  std::vector<Slot<Matrix4x4>> matrices_;
  std::vector<Slot<std::vector<Vector4>>> vectorArrays_;
  std::vector<Slot<std::vector<Matrix4x4>>> matrixArrays_;
  std::vector<Slot<RenderTargetIdentifier>> textures_;
};

}  // namespace crisp::platform
