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
  last_ = nullptr;
}

void ViewHandlerRegistry::Add(std::type_index type, HandlerRole role, std::string name, ViewHandler handler) {
  std::string key(1, static_cast<char>('0' + static_cast<int>(role)));
  key += name;
  classes_[type].own[std::move(key)] = handler;
  ++generation_;
  last_ = nullptr;
}

const ViewHandlerRegistry::Flattened& ViewHandlerRegistry::Flatten(std::type_index type) {
  Flattened& flat = flattened_[type];
  if (flat.generation == generation_) return flat;
  flat.all.clear();
  // Most derived first: a class's own handler hides a base's of the same name.
  std::type_index at = type;
  for (int depth = 0; depth < 64; ++depth) {
    auto found = classes_.find(at);
    if (found == classes_.end()) break;
    for (const auto& [key, handler] : found->second.own) flat.all.try_emplace(key, handler);
    if (found->second.base == typeid(void)) break;
    at = found->second.base;
  }
  flat.generation = generation_;
  return flat;
}

const ViewHandler* ViewHandlerRegistry::Find(std::type_index type, HandlerRole role, std::string_view name) {
  if (name.empty()) return nullptr;
  const Flattened* flat = nullptr;
  if (last_ != nullptr && lastType_ == type && last_->generation == generation_) {
    flat = last_;
  } else {
    flat = &Flatten(type);
    lastType_ = type;
    last_ = flat;
  }
  if (flat->all.empty()) return nullptr;
  scratch_.assign(1, static_cast<char>('0' + static_cast<int>(role)));
  scratch_.append(name);
  auto found = flat->all.find(scratch_);
  return found == flat->all.end() ? nullptr : &found->second;
}

const ViewHandler* ViewHandlerRegistry::Find(const platform::Component* receiver, HandlerRole role,
                                             std::string_view name) {
  if (receiver == nullptr) return nullptr;
  return Find(std::type_index(typeid(*receiver)), role, name);
}

}  // namespace crisp
