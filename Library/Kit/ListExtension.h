// Copies and shuffles of lists: ordinary lists (std::vector) and pooled ones (BetterList). Turn
// draws from the shared random generator (any thread; its calls are serialised), BetterList
// itself is main-thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Library/Core/BetterList.h"
#include "Library/Kit/RandomKit.h"

namespace crisp {

class ListExtension {
 public:
  // A new list with the same elements in the same order.
  template <class T>
  static std::vector<T> Copy(const std::vector<T>& list) {
    return list;
  }
  template <class T>
  static BetterList<T> Copy(const BetterList<T>& list) {
    BetterList<T> copy;
    if (list.Count() > 0) copy.Reserve(list.Count());
    for (std::int32_t i = 0; i < list.Count(); ++i) copy.Add(list[i]);
    return copy;
  }

  // Shuffles in place: for each index i but the last, swaps it with a random j in [i, count).
  // Lists of fewer than two elements draw nothing.
  template <class T>
  static void Turn(std::vector<T>& list) {
    Shuffle(list, static_cast<int>(list.size()));
  }
  template <class T>
  static void Turn(BetterList<T>& list) {
    Shuffle(list, list.Count());
  }

 private:
  template <class List>
  static void Shuffle(List& list, int count) {
    for (int i = 0; i < count - 1; ++i) {
      int j = RandomKit::Range(i, count);
      if (j != i) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
  }
};

}  // namespace crisp
