// ViewBase: a behaviour component of a window's hierarchy that raises events by name. An event
// climbs from the view to its enclosing views until one has an event handler of that name
// (registered with ViewHandlers under the Event role), usually the window.
//
// `upper` is found lazily (the nearest view on an ancestor, not on the own object) and kept until
// that view is destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Library/View/ViewHandlers.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/BindingFlags.h"
#include "platform/reflect/Value.h"

namespace crisp {

class ViewBase : public platform::MonoBehaviour {
 public:
  // Instance members of any access level: the methods OnEvent considers.
  static constexpr int32_t InstanceBindFlags = 52;

  // Set in the template; not read by the framework.
  std::string ValueDefine;

  virtual std::string GetViewName() const { return ""; }
  virtual std::string GetNamePrefix() const { return GetViewName(); }
  // Raises `functionName` with `values`: the first view from this one upwards with an event handler
  // of that name gets it. A failing handler goes to the exception log; an unhandled event is
  // dropped silently.
  virtual void OnEvent(std::string_view functionName, platform::Args values);
  void OnEvent(std::string_view functionName, std::initializer_list<platform::Value> values) {
    OnEvent(functionName, platform::Args(values.begin(), values.size()));
  }

  // The enclosing view (cached); null when there is none.
  ViewBase* upper();
  // The event handler of `functionName` on this view's own class (or its bases); null when none.
  const ViewHandler* FindEventHandler(std::string_view functionName) const {
    // Most views on an event's way up have no handlers at all: answered without a call.
    if (handlersEmpty_ && handlersGeneration_ == ViewHandlerRegistry::Generation()) return nullptr;
    return LookUpEventHandler(functionName);
  }

 protected:
  ViewBase() = default;

 private:
  platform::WeakRef<ViewBase> _upper;
  // This view's class's handlers, looked up once (events climb through many views).
  const ViewHandler* LookUpEventHandler(std::string_view functionName) const;
  mutable const ViewHandlerRegistry::ClassHandlers* handlers_ = nullptr;
  mutable bool handlersEmpty_ = false;
  mutable std::uint64_t handlersGeneration_ = 0;
  // The last event name looked up on this view and what it found: a widget raises the same few
  // names again and again.
  mutable std::string lastEvent_;
  mutable const ViewHandler* lastHandler_ = nullptr;
};

void RegisterViewTypes();

}  // namespace crisp
