/*
 * Replaces the program's global operator new and delete so that each allocation through new raises
 * a count kept per thread. A counter remembers the count at its construction and reports the
 * difference, so nested counters need no reset and do not disturb each other. The operator forms
 * share two helpers, one for plain and one for aligned memory.
 */
#include "common/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace crisp::testing {
namespace {

// Counting stays on all the time; a counter reads the difference. Plain thread_local integers
// need no dynamic initialisation, so operator new may touch them at any moment.
thread_local std::size_t tAllocations = 0;

void* Allocate(std::size_t size) {
  // Counted before malloc is tried, so a failed attempt counts as well.
  ++tAllocations;
  // malloc(0) may return null, which would look like a failure here, while operator new must
  // return a non-null pointer for size zero.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++tAllocations;
  auto align = static_cast<std::size_t>(alignment);
  // posix_memalign needs a power of two that is a multiple of the pointer size: with 8-byte
  // pointers, an alignment of 4 is raised to 8.
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  if (posix_memalign(&p, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

// A namespace-scope const is local to its file by default; the extern declaration in the header
// makes this one visible to other files.
const int kAllocationCounterAnchor = 0;

AllocationCounter::AllocationCounter() : start_(tAllocations) {}
AllocationCounter::~AllocationCounter() = default;
// Reads the calling thread's count, so a counter must be read on the thread that created it.
// Deletes do not lower the result.
std::size_t AllocationCounter::Allocations() const { return tAllocations - start_; }

}  // namespace crisp::testing

using crisp::testing::Allocate;
using crisp::testing::AllocateAligned;

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms turn the exception into null; letting it leave a noexcept function would
// terminate the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}

// free accepts null and memory from both malloc and posix_memalign, so the other forms can ignore
// size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
