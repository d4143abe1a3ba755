// A per-renderer set of shader values drawn over the renderer's material (the UI effects keep the
// clip rectangle "_ClipRect" here). Renderers copy the set when it is assigned, so a caller reuses
// one set: change it, then assign it again. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "platform/math/Vector4.h"

namespace crisp::platform {

class MaterialPropertyBlock {
 public:
  void SetVector(int id, Vector4 value) {
    for (auto& [key, v] : vectors_)
      if (key == id) {
        v = value;
        return;
      }
    vectors_.emplace_back(id, value);
  }
  void SetFloat(int id, float value) {
    for (auto& [key, v] : floats_)
      if (key == id) {
        v = value;
        return;
      }
    floats_.emplace_back(id, value);
  }
  bool TryGetVector(int id, Vector4& out) const {
    for (const auto& [key, v] : vectors_)
      if (key == id) {
        out = v;
        return true;
      }
    return false;
  }
  bool TryGetFloat(int id, float& out) const {
    for (const auto& [key, v] : floats_)
      if (key == id) {
        out = v;
        return true;
      }
    return false;
  }
  bool isEmpty() const { return vectors_.empty() && floats_.empty(); }
  void Clear() {
    vectors_.clear();
    floats_.clear();
  }

 private:
  std::vector<std::pair<int, Vector4>> vectors_;
  std::vector<std::pair<int, float>> floats_;
};

}  // namespace crisp::platform
