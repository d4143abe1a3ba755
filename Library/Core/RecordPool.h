// RecordPool<T>: the class-wide last-in first-out pool of one record class (ticks, timers,
// notification records). Take pops a free record or makes a new one; Return pushes one back.
// Records are not cleared on either side: whoever takes one sets what it uses.
//
// Main thread only. Unbounded; the pool and the records in it live for the whole process (the
// pool is deliberately never destroyed, so records may still be returned while the program ends).
#pragma once

#include <cstddef>
#include <vector>

namespace crisp {

template <typename T>
class RecordPool {
 public:
  static T* Take() {
    std::vector<T*>& free = Free();
    if (free.empty()) return new T();
    T* record = free.back();
    free.pop_back();
    return record;
  }
  static void Return(T* record) { Free().push_back(record); }
  static std::size_t FreeCount() { return Free().size(); }

 private:
  static std::vector<T*>& Free() {
    static auto* free = new std::vector<T*>();
    return *free;
  }
};

}  // namespace crisp
