// Visibility bits stored per object (0 shown, 1 hidden in the hierarchy view, 61 on service objects).
#pragma once

#include <cstdint>

namespace crisp::platform {

enum class HideFlags : std::uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) {
  return HideFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
  return HideFlags(std::uint32_t(a) & std::uint32_t(b));
}
constexpr HideFlags operator~(HideFlags a) { return HideFlags(~std::uint32_t(a)); }
constexpr bool HasAny(HideFlags set, HideFlags bits) { return (std::uint32_t(set) & std::uint32_t(bits)) != 0; }

}  // namespace crisp::platform
