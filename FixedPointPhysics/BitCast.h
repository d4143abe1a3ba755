// BitCast: the object representation of one trivially copyable type read as another of the same
// size, as std::bit_cast does. Our own so that the fixed-point code builds on standard libraries
// that do not have std::bit_cast yet (Emscripten's libc++ among them).
#pragma once

#include <cstring>
#include <type_traits>

#if defined(__has_builtin)
#if __has_builtin(__builtin_bit_cast)
#define CRISP_HAS_BUILTIN_BIT_CAST 1
#endif
#endif

namespace crisp {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast needs trivially copyable types");
#if defined(CRISP_HAS_BUILTIN_BIT_CAST)
  return __builtin_bit_cast(To, from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

}  // namespace crisp
