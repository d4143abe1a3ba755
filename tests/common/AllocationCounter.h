// Counts heap allocations made on the current thread while a counter is alive.
//
// The test programs' global operator new/delete are replaced (AllocationCounter.cpp); including
// this header references that file, so the replacement is linked into the program. Counters nest:
// each sees the allocations made during its own lifetime.
#pragma once

#include <cstddef>

namespace crisp::testing {

// Defined next to the replaced operators; referenced below so the linker keeps them.
extern const int kAllocationCounterAnchor;
inline const int* const kAllocationCounterLink = &kAllocationCounterAnchor;

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  std::size_t Allocations() const;  // on this thread since construction

 private:
  std::size_t start_;
};

}  // namespace crisp::testing
