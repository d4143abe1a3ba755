// The class-wide array pools behind BetterList<T>: one set per element type.
//
// `_bufferMap` holds one node per array length ever seen, sorted by length; each node parks arrays
// of exactly its length in a first-in first-out linked list. Linked-list cells of emptied slots are
// kept in `_invalidNode` and spliced back when an array is parked, so parking and taking move cells
// between lists without allocating. Main thread only (see BetterList.h).
//
// The state of an element type is created on first use and deliberately never destroyed: lists
// held by other objects with static storage may still park arrays while the program shuts down.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/core/Time.h"

namespace crisp {

template <typename T>
class BetterListPool {
 public:
  struct BufferPoolNode {
    int32_t bufferLength = 0;
    int32_t lastUsedFrame = 0;
    std::list<T*> bufferPool;
  };

  // Minimal array list of the nodes, sorted by bufferLength: capacity 4 on the first insertion,
  // doubling when full.
  class BufferPoolNodeList {
   public:
    int32_t Count() const { return static_cast<int32_t>(buffer_.size()); }
    BufferPoolNode& operator[](int32_t i) { return *buffer_[static_cast<size_t>(i)]; }
    void Insert(int32_t index, std::unique_ptr<BufferPoolNode> node) {
      if (buffer_.size() == buffer_.capacity()) buffer_.reserve(buffer_.empty() ? 4 : buffer_.capacity() * 2);
      buffer_.insert(buffer_.begin() + index, std::move(node));
    }
    // Binary search: index of the node of `length` (*found = true) or the insertion point.
    int32_t Search(int32_t length, bool* found) const {
      auto it = std::lower_bound(buffer_.begin(), buffer_.end(), length,
                                 [](const std::unique_ptr<BufferPoolNode>& node, int32_t key) {
                                   return node->bufferLength < key;
                                 });
      *found = it != buffer_.end() && (*it)->bufferLength == length;
      return static_cast<int32_t>(it - buffer_.begin());
    }

   private:
    std::vector<std::unique_ptr<BufferPoolNode>> buffer_;
  };

  struct State {
    int32_t collectIndex = 0;
    int32_t lastCleanFrame = 0;
    int32_t collectCondition = 12000;
    std::list<T*> _invalidNode;
    BufferPoolNodeList _bufferMap;
  };

  static State& Shared() {
    static State* state = new State();
    return *state;
  }

  static bool IsPowerOfTwo(int32_t n) { return (n & (n - 1)) == 0; }

  // An array of at least minLength slots (exactly minLength when strict): a parked one when the
  // search finds one, else a new array of desiredLength. Its length goes to *length.
  static T* TakeBuffer(int32_t minLength, int32_t desiredLength, bool bStrictLength, int32_t* length) {
    State& s = Shared();
    BufferPoolNode& node = GetCachedBufferPoolNode(minLength, desiredLength, bStrictLength);
    if (!node.bufferPool.empty()) {
      auto first = node.bufferPool.begin();
      T* array = *first;
      *first = nullptr;
      s._invalidNode.splice(s._invalidNode.end(), node.bufferPool, first);
      *length = node.bufferLength;
      return array;
    }
    *length = desiredLength;
    return new T[static_cast<size_t>(desiredLength)]();
  }

  // Parks an array of `length` slots in the pool of that exact length (creating the node).
  static void RecycleBuffer(T* dirtyBuffer, int32_t length) {
    if (dirtyBuffer == nullptr) return;
    BufferPoolNode& node = GetCachedBufferPoolNode(length, length, true);
    AppendBufferNode(node.bufferPool, dirtyBuffer);
  }

  static BufferPoolNode& GetCachedBufferPoolNode(int32_t minLength, int32_t desiredLength, bool bStrictLength) {
    State& s = Shared();
    CleanOldBuffer();
    const int32_t frame = platform::Time::frameCount();
    BufferPoolNodeList& map = s._bufferMap;
    if (map.Count() > 0) {
      bool found = false;
      int32_t i = map.Search(minLength, &found);
      if (bStrictLength) {
        if (found) {
          map[i].lastUsedFrame = frame;
          return map[i];
        }
      } else {
        for (; i < map.Count(); ++i) {
          if (!map[i].bufferPool.empty()) {
            map[i].lastUsedFrame = frame;
            return map[i];
          }
        }
      }
    }
    bool found = false;
    const int32_t at = map.Search(desiredLength, &found);
    if (found) {
      map[at].lastUsedFrame = frame;
      return map[at];
    }
    map.Insert(at, CreateNewNode(desiredLength));
    map[at].lastUsedFrame = frame;
    return map[at];
  }

  static std::unique_ptr<BufferPoolNode> CreateNewNode(int32_t bufferLen) {
    auto node = std::make_unique<BufferPoolNode>();
    node->bufferLength = bufferLen;
    node->lastUsedFrame = platform::Time::frameCount();
    return node;
  }

  // One cleaning step per frame: looks at the node under the round-robin cursor and drops its
  // arrays when it is not a power-of-two length and has gone unused for collectCondition frames.
  static void CleanOldBuffer() {
    State& s = Shared();
    const int32_t frame = platform::Time::frameCount();
    if (s._bufferMap.Count() == 0 || frame == s.lastCleanFrame) return;
    s.lastCleanFrame = frame;
    if (s.collectIndex >= s._bufferMap.Count()) s.collectIndex = 0;
    BufferPoolNode& node = s._bufferMap[s.collectIndex++];
    if (IsPowerOfTwo(node.bufferLength)) return;
    if (frame - node.lastUsedFrame >= s.collectCondition) {
      node.lastUsedFrame = frame;
      for (T* array : node.bufferPool) delete[] array;
      node.bufferPool.clear();
    }
  }

  // Number of arrays parked in the node of exactly `length`, 0 when there is none (diagnostics).
  static int32_t ParkedCount(int32_t length) {
    bool found = false;
    const int32_t i = Shared()._bufferMap.Search(length, &found);
    return found ? static_cast<int32_t>(Shared()._bufferMap[i].bufferPool.size()) : 0;
  }

 private:
  static void AppendBufferNode(std::list<T*>& bufferPool, T* recyclingBuffer) {
    State& s = Shared();
    if (!s._invalidNode.empty()) {
      auto last = std::prev(s._invalidNode.end());
      *last = recyclingBuffer;
      bufferPool.splice(bufferPool.end(), s._invalidNode, last);
    } else {
      bufferPool.push_back(recyclingBuffer);
    }
  }
};

}  // namespace crisp
