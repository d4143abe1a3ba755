/*
 * Moves a fixed set of buffers round between two queues under one mutex: empty slots go to the
 * producer, come back full, and return to the empty queue when the consumer releases them. One
 * condition variable serves both sides, so each push, finish and abort notifies all waiters.
 */
#include "Library/Kit/ChunkPipe.h"

namespace crisp::io {

ChunkPipe::ChunkPipe(std::size_t slots, std::size_t slotSize) : chunks_(slots) {
  for (Chunk& chunk : chunks_) {
    chunk.data.resize(slotSize);
    // These pointers stay valid because chunks_ is not resized after construction.
    empty_.push_back(&chunk);
  }
}

Chunk* ChunkPipe::AcquireEmpty() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return aborted_ || !empty_.empty(); });
  if (aborted_) return nullptr;
  Chunk* chunk = empty_.front();
  empty_.pop_front();
  return chunk;
}

void ChunkPipe::PushFull(Chunk* chunk) {
  {
    std::lock_guard lock(mutex_);
    full_.push_back(chunk);
  }
  changed_.notify_all();
}

void ChunkPipe::Finish() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

Chunk* ChunkPipe::AcquireFull() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return aborted_ || finished_ || !full_.empty(); });
  // Finish alone does not end the reading: queued chunks are handed out first, whereas Abort drops
  // them.
  if (aborted_ || full_.empty()) return nullptr;
  Chunk* chunk = full_.front();
  full_.pop_front();
  return chunk;
}

void ChunkPipe::Release(Chunk* chunk) {
  {
    std::lock_guard lock(mutex_);
    empty_.push_back(chunk);
  }
  changed_.notify_all();
}

void ChunkPipe::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
}

}  // namespace crisp::io
