// What the fuzz targets share: a check that stops the run with a message (the fuzzer then keeps
// the input), and a reader that turns the input into values for targets that need more than bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/log/Debug.h"

namespace crisp::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s %s\n", file, line, condition, detail.c_str());
  std::abort();
}

// Messages the framework logs for bad input are expected; the console would drown the fuzzer's own.
inline void QuietLog() { platform::Debug::SetConsoleEnabled(false); }

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Values taken from the front of the input; once it is used up, every value is 0 or empty.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

  bool Empty() const { return rest_.empty(); }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    std::uint8_t b = rest_[0];
    rest_ = rest_.subspan(1);
    return b;
  }
  std::uint32_t Below(std::uint32_t bound) {  // 0 .. bound - 1 (bound > 0)
    std::uint32_t v = static_cast<std::uint32_t>(Byte()) | static_cast<std::uint32_t>(Byte()) << 8;
    return v % bound;
  }
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    count = count < rest_.size() ? count : rest_.size();
    auto taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }
  std::span<const std::uint8_t> Rest() { return Bytes(rest_.size()); }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace crisp::fuzz

#define FUZZ_CHECK(condition, detail) \
  ((condition) ? (void)0 : ::crisp::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)))
