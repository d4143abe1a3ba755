// Temporary bundle lists of the dependency walks, taken from one shared pool and given back when
// the holder goes (on every path, routines included). Main thread only.
#pragma once

#include <vector>

#include "Library/Core/BetterList.h"

namespace crisp {

class AssetBundleWrapper;

class PooledBundleList {
 public:
  PooledBundleList() : list_(Pool().Count() > 0 ? Pool().Pop() : new std::vector<AssetBundleWrapper*>()) { list_->clear(); }
  ~PooledBundleList() {
    list_->clear();
    Pool().Add(list_);
  }
  PooledBundleList(const PooledBundleList&) = delete;
  PooledBundleList& operator=(const PooledBundleList&) = delete;
  std::vector<AssetBundleWrapper*>& operator*() { return *list_; }
  std::vector<AssetBundleWrapper*>* operator->() { return list_; }

 private:
  static BetterList<std::vector<AssetBundleWrapper*>*>& Pool() {
    static auto* pool = new BetterList<std::vector<AssetBundleWrapper*>*>();  // never destroyed
    return *pool;
  }
  std::vector<AssetBundleWrapper*>* list_;
};

}  // namespace crisp
