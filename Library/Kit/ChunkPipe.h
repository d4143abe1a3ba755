// Hands fixed-size byte buffers between two threads, so that file reading or writing on a helper
// thread overlaps the digest or codec work on the calling thread.
//
// One producer fills empty slots and pushes them full; one consumer takes full slots in order and
// releases them empty. Either side may Abort (on failure), which wakes the other: its Acquire*
// calls then answer nullptr. Thread-safe between exactly one producer and one consumer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace crisp::io {

struct Chunk {
  std::vector<std::uint8_t> data;
  std::size_t size = 0;  // bytes in use
};

class ChunkPipe {
 public:
  ChunkPipe(std::size_t slots, std::size_t slotSize);
  ChunkPipe(const ChunkPipe&) = delete;
  ChunkPipe& operator=(const ChunkPipe&) = delete;

  Chunk* AcquireEmpty();  // blocks; nullptr once aborted
  void PushFull(Chunk* chunk);
  void Finish();          // the producer has no more chunks

  Chunk* AcquireFull();   // blocks; nullptr when finished and drained, or aborted
  void Release(Chunk* chunk);

  void Abort();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Chunk> chunks_;
  std::deque<Chunk*> empty_;
  std::deque<Chunk*> full_;
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace crisp::io
