#include "platform/app/Random.h"

#include <mutex>
#include <random>

namespace crisp::platform {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
};

Generator& Shared() {
  static Generator generator;
  return generator;
}

std::uint32_t Draw() {
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  return static_cast<std::uint32_t>(g.engine());
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

int Random::Range(int min, int max) {
  if (min == max) return max;
  // Span of (max - min) values starting at min, or (max, min] when reversed.
  bool reversed = max < min;
  std::int64_t low = reversed ? static_cast<std::int64_t>(max) + 1 : min;
  std::uint64_t span = reversed ? static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - max)
                                : static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t x;
  do {
    x = Draw();
  } while (x >= limit);
  return static_cast<int>(low + static_cast<std::int64_t>(x % span));
}

float Random::value() {
  // Dividing by the largest draw includes both 0 and 1.
  return static_cast<float>(static_cast<double>(Draw()) / 4294967295.0);
}

float Random::Range(float min, float max) {
  if (min == max) return min;
  float result = static_cast<float>(min + (static_cast<double>(max) - min) * static_cast<double>(Draw()) / 4294967295.0);
  // Rounding to float may step just outside; clamp to the closed interval.
  float lo = min < max ? min : max, hi = min < max ? max : min;
  return result < lo ? lo : (result > hi ? hi : result);
}

}  // namespace crisp::platform
