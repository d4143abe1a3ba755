#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reflect/detail/NameHash.h"

namespace crisp::platform::detail {

// A table from member names to values, filled once when a type's lookup cache is built and read
// on every dispatch by name. Open addressing over a power-of-two array at most half full; each
// slot keeps the full hash, so a probe compares names only when the hashes agree. Values live in
// insertion order and keep their addresses once the table is filled.
template <class V>
class NameTable {
 public:
  // The value of `name`, added default-constructed when absent. References returned earlier may
  // move while the table is being filled.
  V& operator[](std::string_view name) {
    const std::uint64_t h = NameHash{}(name);
    if (V* found = FindHashed(name, h)) return *found;
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    entries_.emplace_back(std::string(name), V{});
    Place(h, static_cast<std::uint32_t>(entries_.size()));
    return entries_.back().second;
  }

  const V* Find(std::string_view name) const {
    return const_cast<NameTable*>(this)->FindHashed(name, NameHash{}(name));
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t entry = 0;  // index + 1; 0 marks an empty slot
  };

  V* FindHashed(std::string_view name, std::uint64_t h) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.entry == 0) return nullptr;
      if (slot.hash == h) {
        auto& entry = entries_[slot.entry - 1];
        if (NameEqual{}(entry.first, name)) return &entry.second;
      }
    }
  }

  void Place(std::uint64_t h, std::uint32_t entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    while (slots_[i].entry != 0) i = (i + 1) & mask;
    slots_[i] = Slot{h, entry};
  }

  void Grow() {
    slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, Slot{});
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      Place(NameHash{}(entries_[e].first), static_cast<std::uint32_t>(e + 1));
    }
  }

  std::vector<std::pair<std::string, V>> entries_;
  std::vector<Slot> slots_;
};

}  // namespace crisp::platform::detail
