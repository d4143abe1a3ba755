/*
 * Stores handlers per class and answers lookups from a flattened table per class, built on demand.
 * SetBase and Add change the raw entries and advance one generation counter; HandlersOf rebuilds a
 * table when its stamp differs from that counter.
 */
#include "Library/View/ViewHandlers.h"

#include <typeinfo>

namespace crisp {

ViewHandlerRegistry& ViewHandlerRegistry::Instance() {
  // Never destroyed: views may dispatch while other statics go away at exit.
  static auto* registry = new ViewHandlerRegistry();
  return *registry;
}

void ViewHandlerRegistry::SetBase(std::type_index type, std::type_index base) {
  classes_[type].base = base;
  ++generation_;
}

void ViewHandlerRegistry::Add(std::type_index type, HandlerRole role, std::string name, ViewHandler handler) {
  classes_[type].own[static_cast<int>(role)][std::move(name)] = handler;
  ++generation_;
}

const ViewHandlerRegistry::ClassHandlers& ViewHandlerRegistry::HandlersOf(std::type_index type) {
  ClassHandlers& flat = flattened_[type];
  // A new entry has stamp 0 while the counter starts at 1, so a class's first lookup builds its
  // table.
  if (flat.generation == generation_) return flat;
  flat.empty = true;
  for (Table& table : flat.roles) table.clear();
  // Most derived first: a class's own handler hides a base's of the same name.
  std::type_index at = type;
  // The depth limit stops a base chain that loops.
  for (int depth = 0; depth < 64; ++depth) {
    auto found = classes_.find(at);
    // A class without an entry ends the climb, so bases beyond it are not reached.
    if (found == classes_.end()) break;
    for (int role = 0; role < kRoles; ++role) {
      for (const auto& [name, handler] : found->second.own[role]) {
        flat.roles[role].try_emplace(name, handler);
        flat.empty = false;
      }
    }
    if (found->second.base == typeid(void)) break;
    at = found->second.base;
  }
  flat.generation = generation_;
  return flat;
}

const ViewHandler* ViewHandlerRegistry::Find(const platform::Component* receiver, HandlerRole role,
                                             std::string_view name) {
  if (receiver == nullptr) return nullptr;
  return Find(std::type_index(typeid(*receiver)), role, name);
}

}  // namespace crisp
