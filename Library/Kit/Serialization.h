#pragma once

// Wrapper records that carry lists and maps through the platform's record serializer, which
// writes records only: `Serialization<T>` holds a list in `target`; `Serialization<TKey, TValue>`
// mirrors its map `target` into the lists `keys` and `values` before it is written, and rebuilds
// the map from them after it is read (surplus keys or values are dropped). Only `keys` and
// `values` reach the JSON; the map itself is not written.
//
// Each instantiation registers itself with the type registry on first construction (named
// "Serialization<T>" or "Serialization<TKey,TValue>" after the element types' names); call
// RegisterType() to register it up front. Registration is main-thread work, so construct the
// first instance of a new instantiation on the main thread.

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/reflect/Reflect.h"

namespace crisp {

template <class... T>
class Serialization;

template <class T>
class Serialization<T> {
 public:
  std::vector<T> target;

  Serialization() { RegisterType(); }
  explicit Serialization(std::vector<T> list) : target(std::move(list)) { RegisterType(); }

  std::vector<T> ToList() const { return target; }

  static const platform::Type& RegisterType() {
    if (const platform::Type* known = platform::TypeRegistry::Instance().Find<Serialization>()) return *known;
    return platform::Reflect<Serialization>("Serialization<" + platform::TypeName(typeid(T)) + ">")
        .template Field<&Serialization::target>("target");
  }
};

template <class TKey, class TValue>
class Serialization<TKey, TValue> {
 public:
  using Map = std::unordered_map<TKey, TValue>;

  std::vector<TKey> keys;
  std::vector<TValue> values;
  Map target;

  Serialization() { RegisterType(); }
  explicit Serialization(Map map) : target(std::move(map)) { RegisterType(); }

  Map ToDictionary() const { return target; }

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(target.size());
    values.reserve(target.size());
    for (const auto& [key, value] : target) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  void OnAfterDeserialize() {
    const std::size_t n = std::min(keys.size(), values.size());
    Map rebuilt;
    rebuilt.reserve(n);
    // A repeated key keeps its last value, as assigning entry by entry would.
    for (std::size_t i = 0; i < n; ++i) rebuilt.insert_or_assign(keys[i], values[i]);
    target = std::move(rebuilt);
  }

  static const platform::Type& RegisterType() {
    if (const platform::Type* known = platform::TypeRegistry::Instance().Find<Serialization>()) return *known;
    return platform::Reflect<Serialization>("Serialization<" + platform::TypeName(typeid(TKey)) + "," +
                                            platform::TypeName(typeid(TValue)) + ">")
        .template Field<&Serialization::keys>("keys")
        .template Field<&Serialization::values>("values")
        .template Field<&Serialization::target>("target");
  }
};

}  // namespace crisp
