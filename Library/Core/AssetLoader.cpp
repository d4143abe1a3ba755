/*
 * Recycles asset requests through one pool and queues them in slots by path. A request whose path
 * is already queued hangs under the first one, so one result answers them all. Peek leaves the
 * head in its slot, so later requests can still join it until Pop removes it; Pop neither finishes
 * nor pools it.
 */
#include "Library/Core/AssetLoader.h"

#include "platform/log/Debug.h"

namespace crisp {

AssetLoader* AssetLoader::Get() {
  AssetLoader* loader = pool().Count() > 0 ? pool().Pop() : new AssetLoader();
  loader->path.clear();
  loader->type = nullptr;
  loader->onLoad = nullptr;
  loader->userData.reset();
  loader->childs.clear();
  return loader;
}

void AssetLoader::Finish(AssetLoadResult& result) {
  if (onLoad) {
    result.handle = handle;
    result.userData = userData;
    try {
      onLoad(result);
    } catch (...) {
      platform::Debug::LogException(std::current_exception());
    }
  }
  // Runs before Dispose: once pooled, this record could be handed out again by Get, which clears
  // childs.
  for (AssetLoader* child : childs) child->Finish(result);
  childs.clear();
  Dispose();
}

void AssetLoader::Dispose() {
  // The callback may hold captures that should not outlive the request.
  onLoad = nullptr;
  pool().Add(this);
}

AssetLoaderQueue::AssetLoaderQueue(int32_t priority, int32_t count) : proi(priority) {
  for (int32_t i = 0; i < count; ++i) loaderSheet.Add(new BetterList<AssetLoader*>());
}

AssetLoaderQueue::~AssetLoaderQueue() {
  for (int32_t i = 0; i < loaderSheet.Count(); ++i) {
    BetterList<AssetLoader*>* slot = loaderSheet[i];
    for (int32_t j = 0; j < slot->Count(); ++j) {
      AssetLoader* loader = (*slot)[j];
      // Abandoned requests go back to the pool without their callbacks being called.
      for (AssetLoader* child : loader->childs) child->Dispose();
      loader->childs.clear();
      loader->Dispose();
    }
    // Parks the slot's array for reuse; the delete below would free it instead.
    slot->Release();
    delete slot;
  }
  loaderSheet.Release();
}

void AssetLoaderQueue::AddLoader(AssetLoader* loader) {
  for (int32_t i = 0; i < loaderSheet.Count(); ++i) {
    BetterList<AssetLoader*>& slot = *loaderSheet[i];
    for (int32_t j = 0; j < slot.Count(); ++j) {
      if (slot[j]->path == loader->path) {
        slot[j]->AddChild(loader);
        return;
      }
    }
  }
  loaderSheet[balance]->Add(loader);
  // With three slots, new paths go to 0, 1, 2, then 0 again, whatever the slots' lengths.
  balance = (balance + 1) % loaderSheet.Count();
  ++loaderCount;
}

AssetLoader* AssetLoaderQueue::Peek(int32_t index) {
  BetterList<AssetLoader*>& slot = *loaderSheet[index];
  return slot.Count() > 0 ? slot[0] : nullptr;
}

bool AssetLoaderQueue::Pop(int32_t index) {
  BetterList<AssetLoader*>& slot = *loaderSheet[index];
  if (slot.Count() == 0) return false;
  slot.RemoveAt(0);
  --loaderCount;
  return true;
}

}  // namespace crisp
