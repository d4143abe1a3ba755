// Priorities of asynchronous asset loads: the index of their queue.
#pragma once

#include <cstdint>

namespace crisp {

struct LoaderPriority {
  static constexpr int32_t High = 0;
  static constexpr int32_t Normal = 1;
  static constexpr int32_t Low = 2;
};

}  // namespace crisp
