#include "Library/Net/CCircleBuffer.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "Library/Core/Log.h"

namespace crisp {

namespace {

std::int32_t LittleEndian32(const std::uint8_t* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// Checked before the storage is made, so that a negative size cannot become a huge allocation.
int PositiveSize(int size) {
  if (size <= 0) throw std::invalid_argument("CCircleBuffer size must be positive");
  return size;
}

}  // namespace

CCircleBuffer::CCircleBuffer(int size)
    : capacity(PositiveSize(size)), remain(size), array(static_cast<std::size_t>(size)) {
  (void)bytes8;  // the second scratch array of the record; no operation here needs it
}

void CCircleBuffer::Write(const std::uint8_t* buffer, int count) {
  if (count < 0 || remain < count) throw std::runtime_error("Buffer not enough to write");
  // No bytes may come with no buffer at all (an empty vector's data()); memcpy must not see it.
  if (count == 0) return;
  remain -= count;
  if (end >= start && capacity - end < count) {
    int tail = capacity - end;
    std::memcpy(array.data() + end, buffer, static_cast<std::size_t>(tail));
    end = 0;
    std::memcpy(array.data(), buffer + tail, static_cast<std::size_t>(count - tail));
    end = count - tail;
  } else {
    std::memcpy(array.data() + end, buffer, static_cast<std::size_t>(count));
    end += count;
  }
}

void CCircleBuffer::CopyOut(std::uint8_t* buffer, int count) const {
  if (count == 0) return;
  int tail = capacity - start;
  if (tail < count) {
    std::memcpy(buffer, array.data() + start, static_cast<std::size_t>(tail));
    std::memcpy(buffer + tail, array.data(), static_cast<std::size_t>(count - tail));
  } else {
    std::memcpy(buffer, array.data() + start, static_cast<std::size_t>(count));
  }
}

void CCircleBuffer::Skip(int count) {
  remain += count;
  int tail = capacity - start;
  start = tail < count ? count - tail : start + count;
}

void CCircleBuffer::Read(std::uint8_t* buffer, int count) {
  if (count < 0 || Count() < count) throw std::runtime_error("Buff not enough to read");
  CopyOut(buffer, count);
  Skip(count);
}

bool CCircleBuffer::Copy(std::uint8_t* buffer, int count) const {
  if (count < 0 || Count() < count) return false;
  CopyOut(buffer, count);
  return true;
}

std::int32_t CCircleBuffer::ReadInt() {
  Read(bytes4, 4);
  return LittleEndian32(bytes4);
}

std::int16_t CCircleBuffer::ReadShort() {
  Read(bytes4, 2);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes4[0]) | static_cast<std::uint16_t>(bytes4[1]) << 8);
}

std::optional<std::vector<std::uint8_t>> CCircleBuffer::Peek() {
  if (Count() < 4) return std::nullopt;
  CopyOut(bytes4, 4);
  std::int32_t length = LittleEndian32(bytes4);
  if (length > capacity) {
    throw std::runtime_error("NetPack greater than[" + std::to_string(capacity) + "]");
  }
  // A packet needs length + 4 stored bytes, so these lengths can never complete; fail loudly
  // instead of waiting for bytes that cannot fit.
  if (length > capacity - 4) {
    throw std::runtime_error("NetPack greater than[" + std::to_string(capacity - 4) + "]");
  }
  if (length < 0) {
    throw std::runtime_error("NetPack length negative[" + std::to_string(length) + "]");
  }
  if (length == 0) {
    Skip(4);
    Log::Error("Zero buffer dectect");
    return std::nullopt;
  }
  if (Count() < length + 4) return std::nullopt;
  Skip(4);
  // Filled straight from the ring (no zeroing first): one allocation, one copy.
  std::vector<std::uint8_t> payload;
  payload.reserve(static_cast<std::size_t>(length));
  const std::uint8_t* first = array.data() + start;
  const int tail = capacity - start;
  if (tail < length) {
    payload.insert(payload.end(), first, first + tail);
    payload.insert(payload.end(), array.data(), array.data() + (length - tail));
  } else {
    payload.insert(payload.end(), first, first + length);
  }
  Skip(length);
  return payload;
}

void CCircleBuffer::Clear() {
  start = end = 0;
  remain = capacity;
}

}  // namespace crisp
