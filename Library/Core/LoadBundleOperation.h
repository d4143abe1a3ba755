// A bundle load in flight: the platform's asynchronous open and how many extra waiters joined it
// (each holds one temporary reference that passes to the bundle when it is registered).
// Pooled per class. Reading `success` or `assetBundle` before the open finished finishes it on
// the spot. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Library/Core/BetterList.h"
#include "platform/assets/AssetBundle.h"

namespace crisp {

class LoadBundleOperation {
 public:
  static LoadBundleOperation* Get();

  std::shared_ptr<platform::AssetBundleCreateRequest> impl;
  int32_t reference = 0;

  void InitializeWith(std::shared_ptr<platform::AssetBundleCreateRequest> request) {
    impl = std::move(request);
    reference = 0;
  }
  int32_t Retain() { return ++reference; }
  int32_t Release() { return --reference; }
  bool isDone() const { return impl && impl->isDone(); }
  bool success() const { return assetBundle() != nullptr; }
  platform::AssetBundle* assetBundle() const { return impl ? impl->assetBundle() : nullptr; }
  // Back to the pool (the opened bundle, if any, now belongs to whoever registered it).
  void Dispose();

 private:
  LoadBundleOperation() = default;
  // Never destroyed: pooled records stay reachable for the whole process.
  static BetterList<LoadBundleOperation*>& pool() {
    static auto* list = new BetterList<LoadBundleOperation*>();
    return *list;
  }
};

}  // namespace crisp
