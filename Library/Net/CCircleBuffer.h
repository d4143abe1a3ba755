// A fixed-capacity byte ring that collects a stream's bytes and hands them back as packets framed
// by a 4-byte little-endian signed length.
//
// Thread: not synchronised; one thread writes and reads.
// Failures of the calls are thrown as std::runtime_error with the texts below; a failing call
// changes nothing. Counts of 0 are allowed with any pointer, null included.
// A length prefix that can never make a complete packet (negative, or above capacity - 4) makes
// every Peek fail until Clear: the stream is unusable and its owner should drop the connection.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace crisp {

class CCircleBuffer {
 public:
  // Throws std::invalid_argument (allocating nothing) when size is not positive.
  explicit CCircleBuffer(int size);

  // Appends buffer[0..count). Throws "Buffer not enough to write" when fewer than count bytes
  // are free.
  void Write(const std::uint8_t* buffer, int count);
  // Also throws std::out_of_range (changing nothing) when count is more than the vector holds.
  void Write(const std::vector<std::uint8_t>& buffer, int count) {
    if (count > 0 && static_cast<std::size_t>(count) > buffer.size()) {
      throw std::out_of_range("Write count beyond the given bytes");
    }
    Write(buffer.data(), count);
  }

  // Removes the first count stored bytes into buffer[0..count). Throws "Buff not enough to read"
  // when fewer are stored.
  void Read(std::uint8_t* buffer, int count);
  // Like Read without removing; false (nothing copied) when fewer than count bytes are stored.
  bool Copy(std::uint8_t* buffer, int count) const;

  std::int32_t ReadInt();
  std::int16_t ReadShort();

  // The next complete packet's payload, or nothing while it has not fully arrived. A zero length
  // is skipped with an error log.
  std::optional<std::vector<std::uint8_t>> Peek();

  void Clear();

  int Capacity() const { return capacity; }
  int Count() const { return capacity - remain; }
  int Remain() const { return remain; }

 private:
  void CopyOut(std::uint8_t* buffer, int count) const;  // count <= stored bytes
  void Skip(int count);                                 // count <= stored bytes

  int start = 0;
  int end = 0;
  int capacity;
  int remain;
  std::vector<std::uint8_t> array;
  std::uint8_t bytes4[4] = {};
  std::uint8_t bytes8[8] = {};
};

}  // namespace crisp
