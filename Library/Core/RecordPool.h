// RecordPool<T>: the class-wide last-in first-out pool of one record class (ticks, notification
// records). Take pops a free record or makes a new one; Return pushes one back. Records are not
// cleared on either side: whoever takes one sets what it uses.
//
// The free records are chained through the link every pooled record carries (PooledRecord), so
// taking and returning are a few instructions and never allocate. A record must be returned at
// most once per Take.
//
// Main thread only. Unbounded; the records in a pool live for the whole process.
#pragma once

namespace crisp {

// The link that chains a free record into its pool; untouched while the record is in use.
class PooledRecord {
 private:
  template <typename T>
  friend class RecordPool;
  PooledRecord* poolNext = nullptr;
};

template <typename T>
class RecordPool {
 public:
  [[nodiscard]] static T* Take() {
    if (head_ == nullptr) return new T();
    PooledRecord* record = head_;
    head_ = record->poolNext;
    return static_cast<T*>(record);
  }
  static void Return(T* record) {
    PooledRecord* link = record;
    link->poolNext = head_;
    head_ = link;
  }

 private:
  // Constant-initialised: no guard on the hot path, and nothing to destroy at exit.
  static inline PooledRecord* head_ = nullptr;
};

}  // namespace crisp
