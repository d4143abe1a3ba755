#pragma once

#include <cstdint>

namespace crisp::platform {

// Which members a lookup considers. The numeric values are the ones the framework publishes
// (for example 60 = any access level, instance or static; 52 = any access level, instance only).
enum class BindingFlags : std::uint32_t {
  None = 0,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
};

constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr BindingFlags operator&(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(BindingFlags set, BindingFlags wanted) { return (set & wanted) != BindingFlags::None; }

// Public fields and properties, instance or static.
inline constexpr BindingFlags kPublicMembers = BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public;
// Any access level, instance or static.
inline constexpr BindingFlags kAllMembers = kPublicMembers | BindingFlags::NonPublic;
// Any access level, instance only.
inline constexpr BindingFlags kAllInstanceMembers = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;

enum class Visibility : std::uint8_t { Public, NonPublic };

// True when a member of this visibility and storage passes the filter.
constexpr bool Matches(BindingFlags flags, Visibility visibility, bool isStatic) {
  return HasAny(flags, isStatic ? BindingFlags::Static : BindingFlags::Instance) &&
         HasAny(flags, visibility == Visibility::Public ? BindingFlags::Public : BindingFlags::NonPublic);
}

}  // namespace crisp::platform
