#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace crisp::platform::detail {

// Transparent hash and equality for member names, so lookups by std::string_view allocate
// nothing. The hash takes eight bytes per multiply (names such as "MsgOnSetLoadingProgress" are
// long enough for a byte-wise hash to show).
struct NameHash {
  using is_transparent = void;
  // The final multiply-and-shift spreads every input bit over the word: no extra mixing needed.
  using is_avalanching = void;
  std::size_t operator()(std::string_view s) const noexcept {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t h = n * kMul;
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * kMul;
      h ^= h >> 29;
    }
    if (n > 0) {
      // The last one to seven bytes, read with fixed-size loads (overlapping where needed).
      std::uint64_t w;
      if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        w = (static_cast<std::uint64_t>(a) << 32) | b;
      } else {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        w = (static_cast<std::uint64_t>(u[0]) << 16) | (static_cast<std::uint64_t>(u[n >> 1]) << 8) | u[n - 1];
      }
      h = (h ^ w) * kMul;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

struct NameEqual {
  using is_transparent = void;
  // Names are short: comparing them in (overlapping) words beats a call into memcmp.
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8 && n <= 16) return Word<std::uint64_t>(x) == Word<std::uint64_t>(y) &&
                                  Word<std::uint64_t>(x + n - 8) == Word<std::uint64_t>(y + n - 8);
    if (n >= 4 && n < 8) return Word<std::uint32_t>(x) == Word<std::uint32_t>(y) &&
                                Word<std::uint32_t>(x + n - 4) == Word<std::uint32_t>(y + n - 4);
    if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
      }
      return true;
    }
    return std::memcmp(x, y, n) == 0;
  }

 private:
  template <class W>
  static W Word(const char* p) noexcept {
    W w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
};

}  // namespace crisp::platform::detail
