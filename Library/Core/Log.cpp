/*
 * Lends each thread's reusable string to one message at a time; a nested lease falls back to its
 * own string.
 */
#include "Library/Core/Log.h"

namespace crisp::log_detail {
namespace {

thread_local std::string tBuilder;
thread_local bool tBuilderInUse = false;

}  // namespace

BuilderLease::BuilderLease() : text_(&own_), shared_(!tBuilderInUse) {
  if (shared_) {
    tBuilderInUse = true;
    tBuilder.clear();
    text_ = &tBuilder;
  }
}

BuilderLease::~BuilderLease() {
  if (shared_) tBuilderInUse = false;
}

}  // namespace crisp::log_detail
