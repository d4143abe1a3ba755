/*
 * Delivers a named event to the nearest view, from the sender upwards, whose class handles it.
 * Each view caches its enclosing view, its class's handler table and its last lookup, which keeps
 * repeated climbs cheap.
 */
#include "Library/View/ViewBase.h"

#include <exception>
#include <typeindex>
#include <typeinfo>

#include "Library/View/ViewHandlers.h"
#include "platform/log/Debug.h"

namespace crisp {

ViewBase* ViewBase::upper() {
  if (ViewBase* cached = _upper.get()) return cached;
  platform::Transform* parent = transform()->parent();
  if (parent == nullptr) return nullptr;
  ViewBase* found = parent->gameObject()->GetComponentInParent<ViewBase>(true);
  // A null result is not remembered in effect: the next call searches again.
  _upper = found;
  return found;
}

const ViewHandler* ViewBase::LookUpEventHandler(std::string_view functionName) const {
  ViewHandlerRegistry& registry = ViewHandlerRegistry::Instance();
  const ViewHandlerRegistry::ClassHandlers* handlers = handlers_;
  // A changed registry generation makes the cached table stale, and the last lookup has to be
  // cleared with it because its handler came from that table.
  if (handlers == nullptr || handlers->generation != ViewHandlerRegistry::Generation()) {
    handlers = &registry.HandlersOf(std::type_index(typeid(*this)));
    handlers_ = handlers;
    handlersEmpty_ = handlers->empty;
    handlersGeneration_ = handlers->generation;
    lastEvent_.clear();
    lastHandler_ = nullptr;
  }
  if (handlers->empty) return nullptr;
  // Misses are cached too: a name without a handler returns the stored null without another
  // search.
  if (!lastEvent_.empty() && lastEvent_ == functionName) return lastHandler_;
  lastHandler_ = handlers->Find(HandlerRole::Event, functionName);
  lastEvent_.assign(functionName);
  return lastHandler_;
}

void ViewBase::OnEvent(std::string_view functionName, platform::Args values) {
  if (functionName.empty()) return;
  // A loop, not recursion: the climb's depth is the hierarchy's.
  for (ViewBase* view = this; view != nullptr; view = view->upper()) {
    const ViewHandler* handler = view->FindEventHandler(functionName);
    if (handler == nullptr) continue;
    try {
      handler->invoke(view, values);
    } catch (const std::exception& failure) {
      // A wrapped failure is reported as the one inside it.
      try {
        // Throws the inner exception, if there is one, into the catch below; otherwise it returns
        // and the next line logs the failure itself.
        std::rethrow_if_nested(failure);
        platform::Debug::LogException(failure, view);
      } catch (...) {
        platform::Debug::LogException(std::current_exception(), view);
      }
    } catch (...) {
      platform::Debug::LogException(std::current_exception(), view);
    }
    // The first handler found ends the climb, even if it threw.
    return;
  }
}

}  // namespace crisp
