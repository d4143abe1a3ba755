/*
 * Hands out load records from a pool and takes them back, dropping the platform request on both
 * sides.
 */
#include "Library/Core/LoadBundleOperation.h"

namespace crisp {

LoadBundleOperation* LoadBundleOperation::Get() {
  LoadBundleOperation* operation = pool().Count() > 0 ? pool().Pop() : new LoadBundleOperation();
  operation->impl.reset();
  operation->reference = 0;
  return operation;
}

void LoadBundleOperation::Dispose() {
  impl.reset();
  pool().Add(this);
}

}  // namespace crisp
