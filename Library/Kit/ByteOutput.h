// Where a coder puts its output without an extra copy: it asks for room, fills a prefix of it
// and commits that many bytes. Room() never answers an empty span; a destination that cannot take
// more throws from Room() or Commit().
#pragma once

#include <cstdint>
#include <span>

namespace crisp::io {

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual std::span<std::uint8_t> Room() = 0;
  virtual void Commit(std::size_t bytes) = 0;
};

}  // namespace crisp::io
