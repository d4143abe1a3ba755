// One asynchronous asset request and the later requests for the same path that wait for it.
// Pooled per class: Get clears the request's fields, Finish returns it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/Core/AssetLoadResult.h"
#include "Library/Core/BetterList.h"
#include "platform/reflect/Value.h"

namespace crisp::platform {
class Type;
}

namespace crisp {

class AssetLoader {
 public:
  static AssetLoader* Get();

  std::string path;
  const platform::Type* type = nullptr;
  AssetLoadCallback onLoad;
  int64_t handle = -1;
  platform::Value userData;
  std::vector<AssetLoader*> childs;

  void AddChild(AssetLoader* loader) { childs.push_back(loader); }
  // Calls back (guarded: a failure is logged), then finishes every child with the same result,
  // each with its own handle and user data; then back to the pool.
  void Finish(AssetLoadResult& result);
  void Dispose();

  static int32_t PooledCount() { return pool().Count(); }

 private:
  AssetLoader() = default;
  // Never destroyed: pooled records stay reachable for the whole process.
  static BetterList<AssetLoader*>& pool() {
    static auto* list = new BetterList<AssetLoader*>();
    return *list;
  }
};

// The requests of one priority, spread over a fixed number of worker slots.
class AssetLoaderQueue {
 public:
  AssetLoaderQueue(int32_t proi, int32_t count);
  ~AssetLoaderQueue();
  AssetLoaderQueue(const AssetLoaderQueue&) = delete;
  AssetLoaderQueue& operator=(const AssetLoaderQueue&) = delete;

  BetterList<BetterList<AssetLoader*>*> loaderSheet;
  int32_t balance = 0;
  bool running = false;
  int32_t loaderCount = 0;
  int32_t proi;

  int32_t sheetCount() const { return loaderSheet.Count(); }
  // Joins a queued or running request for the same path as its child, else appends to the next
  // slot in turn.
  void AddLoader(AssetLoader* loader);
  AssetLoader* Peek(int32_t index);
  bool Pop(int32_t index);
};

}  // namespace crisp
