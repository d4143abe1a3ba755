// Copies and shuffles of ordinary lists. Turn draws from the shared random generator, so it
// belongs to whichever thread may use that (any; calls are serialised there).
#pragma once

#include <utility>
#include <vector>

#include "Library/Kit/RandomKit.h"

namespace crisp {

class ListExtension {
 public:
  template <class T>
  static std::vector<T> Copy(const std::vector<T>& list) {
    return list;
  }

  // Shuffles in place: for each index i but the last, swaps it with a random j in [i, count).
  // Lists of fewer than two elements draw nothing.
  template <class T>
  static void Turn(std::vector<T>& list) {
    int count = static_cast<int>(list.size());
    for (int i = 0; i < count - 1; ++i) {
      int j = RandomKit::Range(i, count);
      if (j != i) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
  }
};

}  // namespace crisp
