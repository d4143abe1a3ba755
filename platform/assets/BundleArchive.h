// The archive inside a bundle file: a ZIP that starts `offset` bytes into the file (the bundle's
// prefix is never read), opened through libzip over that file range.
//
// Opening checks the archive's consistency (libzip's ZIP_CHECKCONS: entries that overlap or point
// outside the range are refused) and indexes the entries by name. Reading an entry checks its
// recorded size against the bytes the range can hold before anything is allocated, so a forged
// size field cannot make us allocate more than the file holds; every entry is read to its end, so
// libzip checks it against its recorded CRC-32.
//
// Threads: one archive may be read from several threads; reads are serialised inside (libzip's
// archive handle is not thread-safe). The archive owns its libzip handle and closes it when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;

namespace crisp::platform {

class BundleArchive {
 public:
  // Largest entry we read (a bundle entry is one asset; anything bigger is refused as corrupt).
  static constexpr std::uint64_t MaxEntrySize = 1ull << 30;

  ~BundleArchive();
  BundleArchive(const BundleArchive&) = delete;
  BundleArchive& operator=(const BundleArchive&) = delete;

  // Null with the reason in `error` when the file is missing, shorter than `offset`, or not a
  // sound archive from there on.
  static std::unique_ptr<BundleArchive> Open(const std::string& file, std::uint64_t offset, std::string* error);

  const std::string& file() const { return file_; }
  // Entry names in archive order.
  const std::vector<std::string>& names() const { return names_; }
  bool Contains(std::string_view name) const { return index_.count(std::string(name)) != 0; }
  // The entry's bytes; false with the reason in `error` when it is missing or unreadable.
  bool Read(std::string_view name, std::string& out, std::string* error) const;

 private:
  BundleArchive() = default;

  std::string file_;
  std::uint64_t rangeSize_ = 0;
  zip* archive_ = nullptr;
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::uint64_t> index_;
  mutable std::mutex mutex_;
};

}  // namespace crisp::platform
