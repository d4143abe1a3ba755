// BetterList<T>: a growable array-backed list whose backing arrays are recycled.
//
// When a list grows, trims or is released, its old array is parked in a pool shared by every list
// of the same element type, keyed by array length; the next list that needs an array takes one from
// there instead of allocating. Pools of lengths that are not powers of two are emptied once nothing
// has used them for `collectCondition` frames (one pool node examined per frame and element type).
//
// Use:
//   - Main thread only: the pools of an element type are shared by all its lists without a lock,
//     and the cleaning step reads the engine's frame counter.
//   - Slots at and beyond Count() may hold stale elements from earlier use (neither Clear nor growth
//     clears anything, parked arrays keep their contents); only RemoveAt and Pop empty the slot they
//     vacate. Element types that own resources keep them alive in parked arrays.
//   - The list owns its current array. Destroying a list without Release frees the array instead of
//     parking it. Lists are movable, not copyable.
//   - A span returned by ToArray is the list's own storage: it stays valid until the list grows,
//     trims, is released, moved from or destroyed.
//   - operator[] checks the index against the capacity only (as the backing array would); keeping
//     0 <= i < Count() is the caller's job.
#pragma once

#include "Library/Core/BetterListPool.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace crisp {

template <typename T>
class BetterList {
 public:
  using Pool = BetterListPool<T>;
  // A positive result means `left` belongs after `right`.
  using CompareFunc = int (*)(const T& left, const T& right);

  BetterList() = default;
  ~BetterList() { delete[] buffer_; }

  BetterList(const BetterList&) = delete;
  BetterList& operator=(const BetterList&) = delete;
  BetterList(BetterList&& other) noexcept
      : buffer_(std::exchange(other.buffer_, nullptr)),
        capacity_(std::exchange(other.capacity_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  BetterList& operator=(BetterList&& other) noexcept {
    if (this != &other) {
      delete[] buffer_;
      buffer_ = std::exchange(other.buffer_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }

  int32_t Count() const { return size_; }
  // Length of the backing array (0 without one).
  int32_t Capacity() const { return capacity_; }
  // The backing array, or nullptr without one (for tests and diagnostics of pooling).
  const T* Buffer() const { return buffer_; }

  T& operator[](int32_t i) {
    CheckSlot(i);
    return buffer_[i];
  }
  const T& operator[](int32_t i) const {
    CheckSlot(i);
    return buffer_[i];
  }

  void Reserve(int32_t capacity) {
    if (buffer_ == nullptr || capacity_ < capacity) ResizeBuffer(true, capacity);
  }

  void Clear() { size_ = 0; }

  void Release() {
    size_ = 0;
    Pool::RecycleBuffer(buffer_, capacity_);
    buffer_ = nullptr;
    capacity_ = 0;
  }

  void Add(const T& item) {
    if (buffer_ == nullptr || size_ == capacity_) ResizeBuffer(true, 1);
    buffer_[size_++] = item;
  }
  void Add(T&& item) {
    if (buffer_ == nullptr || size_ == capacity_) ResizeBuffer(true, 1);
    buffer_[size_++] = std::move(item);
  }

  void AddRange(std::span<const T> collection, int32_t rangeCount) {
    InsertRange(size_, 0, collection, rangeCount);
  }

  // An index outside [0, Count()) appends.
  void Insert(int32_t index, const T& item) {
    if (buffer_ == nullptr || size_ == capacity_) ResizeBuffer(true, 1);
    if (index >= 0 && index < size_) {
      std::move_backward(buffer_ + index, buffer_ + size_, buffer_ + size_ + 1);
      buffer_[index] = item;
      ++size_;
    } else {
      Add(item);
    }
  }

  void InsertRange(int32_t index, std::span<const T> collection, int32_t rangeCount) {
    InsertRange(index, 0, collection, rangeCount);
  }

  // Inserts up to `rangeCount` elements of `collection` from `collectionStartIndex` on at `index`.
  // A span without data stands for "no collection" and does nothing. Throws std::out_of_range,
  // leaving the list unchanged, when index is outside [0, Count()] or collectionStartIndex outside
  // [0, collection length].
  void InsertRange(int32_t index, int32_t collectionStartIndex, std::span<const T> collection,
                   int32_t rangeCount) {
    if (collection.data() == nullptr) return;
    const auto length = static_cast<int64_t>(collection.size());
    if (index < 0 || index > size_) {
      throw std::out_of_range("index " + std::to_string(index) + " is outside 0.." + std::to_string(size_));
    }
    if (collectionStartIndex < 0 || collectionStartIndex > length) {
      throw std::out_of_range("collectionStartIndex " + std::to_string(collectionStartIndex) +
                              " is outside 0.." + std::to_string(length));
    }
    const int64_t n = std::min<int64_t>(rangeCount, length - collectionStartIndex);
    if (n <= 0) return;
    const auto count = static_cast<int32_t>(n);
    if (buffer_ == nullptr || capacity_ < size_ + count) ResizeBuffer(true, size_ + count);
    if (index < size_) std::move_backward(buffer_ + index, buffer_ + size_, buffer_ + size_ + count);
    std::copy_n(collection.data() + collectionStartIndex, count, buffer_ + index);
    size_ += count;
  }

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  int32_t IndexOf(const T& item) const {
    if (buffer_ == nullptr) return -1;
    for (int32_t i = 0; i < size_; ++i) {
      if (buffer_[i] == item) return i;
    }
    return -1;
  }

  bool Remove(const T& item) {
    const int32_t index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }

  // Out-of-range indices are ignored. Keeps the order of the remaining elements.
  void RemoveAt(int32_t index) {
    if (index < 0 || buffer_ == nullptr || index >= size_) return;
    --size_;
    std::move(buffer_ + index + 1, buffer_ + size_ + 1, buffer_ + index);
    buffer_[size_] = T{};
  }

  // The last element, removed; T{} for an empty list.
  T Pop() {
    if (buffer_ == nullptr || size_ == 0) return T{};
    --size_;
    T item = std::move(buffer_[size_]);
    buffer_[size_] = T{};
    return item;
  }

  // Trims the list to exactly Count() slots and returns its own storage (no copy); an empty span
  // without data for an empty list, whose array is parked.
  std::span<T> ToArray() {
    Trim();
    return buffer_ == nullptr ? std::span<T>{} : std::span<T>(buffer_, static_cast<size_t>(capacity_));
  }

  // Stable in-place exchange sort; each pass restarts near the first disorder of the previous one.
  template <typename Compare>
  void Sort(Compare&& comparer) {
    int32_t start = 0;
    while (start < size_ - 1) {
      bool swapped = false;
      int32_t nextStart = start;
      for (int32_t j = start; j < size_ - 1; ++j) {
        if (comparer(buffer_[j], buffer_[j + 1]) > 0) {
          std::swap(buffer_[j], buffer_[j + 1]);
          swapped = true;
        } else if (!swapped) {
          nextStart = std::max(0, j - 1);
        }
      }
      if (!swapped) return;
      start = nextStart;
    }
  }

  // Enumerator in the platform's style: re-reads the buffer and Count() at every step, so elements
  // added during the walk are seen. Reset is not supported.
  class Enumerator {
   public:
    explicit Enumerator(const BetterList* list) : list_(list) {}
    bool MoveNext() {
      if (list_->buffer_ == nullptr || position_ + 1 >= list_->size_) {
        position_ = list_->size_;
        return false;
      }
      ++position_;
      return true;
    }
    const T& Current() const { return list_->buffer_[position_]; }
    [[noreturn]] void Reset() { throw std::logic_error("BetterList enumerator does not support Reset"); }
    void Dispose() {}

   private:
    const BetterList* list_;
    int32_t position_ = -1;
  };
  Enumerator GetEnumerator() const { return Enumerator(this); }

  // Range-for support with the enumerator's semantics: the end is re-read at every step.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Iterator(BetterList* list, int32_t position) : list_(list), position_(position) {}
    T& operator*() const { return list_->buffer_[position_]; }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator!=(const Iterator&) const { return position_ < list_->size_; }
    bool operator==(const Iterator& other) const { return !(*this != other); }

   private:
    BetterList* list_;
    int32_t position_;
  };
  Iterator begin() { return Iterator(this, 0); }
  Iterator end() { return Iterator(this, 0); }

 private:
  void CheckSlot(int32_t i) const {
    if (i < 0 || i >= capacity_) {
      throw std::out_of_range("BetterList index " + std::to_string(i) + " outside capacity " +
                              std::to_string(capacity_));
    }
  }

  void ResizeBuffer(bool bExpand, int32_t min) {
    int32_t minLength = min;
    int32_t desiredLength = min;
    if (bExpand) {
      if (buffer_ != nullptr) {
        minLength = std::max({min, capacity_ + 1, 32});
        desiredLength = std::max(capacity_ * 2, 32);
      } else {
        minLength = std::max(min, 32);
        desiredLength = 32;
      }
      if (desiredLength < min) desiredLength = (2 * std::max(min, 32)) & ~63;
    }
    int32_t length = 0;
    T* fresh = Pool::TakeBuffer(minLength, desiredLength, !bExpand, &length);
    if (buffer_ != nullptr && size_ > 0) std::copy_n(buffer_, size_, fresh);
    Pool::RecycleBuffer(buffer_, capacity_);
    buffer_ = fresh;
    capacity_ = length;
  }

  void Trim() {
    if (size_ <= 0) {
      Pool::RecycleBuffer(buffer_, capacity_);
      buffer_ = nullptr;
      capacity_ = 0;
    } else if (size_ < capacity_) {
      ResizeBuffer(false, size_);
    }
  }

  T* buffer_ = nullptr;
  int32_t capacity_ = 0;
  int32_t size_ = 0;
};

}  // namespace crisp
