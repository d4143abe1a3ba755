#pragma once

// Records to JSON and back, through the type registry.
//
// Writing: the public instance fields (not properties) of a registered record, base fields
// first, each class in declaration order, compact (no spaces or line breaks). Integers and enums
// are JSON numbers, texts JSON strings, std::vector / std::array JSON arrays, registered records
// nested objects. Pointers, maps and unregistered class types are not written.
// Reading: fills the members present in the JSON object, ignores members of other names and
// values of the wrong kind, and leaves the rest as they are (their defaults for a fresh record).
//
// A record with public OnBeforeSerialize() / OnAfterDeserialize() has them called before it is
// written and after it is read, nested records included.
//
// Thread: the main thread, like every registry lookup (lookups fill the registry's caches).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/reflect/Type.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

// Type-erased forms. `record` points to an object of `type`. The write runs before-write hooks
// on the record itself, hence the mutable pointer.
nlohmann::ordered_json RecordToJsonValue(void* record, const Type& type);
std::string RecordToJson(void* record, const Type& type);
// Fills `record` from a JSON object; false (record untouched) when `value` is not an object.
bool RecordFromJsonValue(const nlohmann::json& value, void* record, const Type& type);
bool RecordFromJsonValue(const nlohmann::ordered_json& value, void* record, const Type& type);
// Parses `text` and fills `record`; false (record untouched) with a reason in `error` when the
// text is not a JSON object, nests deeper than JsonMaxDepth or holds a number out of range.
bool RecordFromJson(std::string_view text, void* record, const Type& type, std::string* error = nullptr);

// The registered type of T; throws ReflectionError when T is not registered (a caller's bug).
const Type& RecordType(std::type_index id);

template <class T>
std::string ToJson(T& record) {
  return RecordToJson(&record, RecordType(typeid(T)));
}
// A const record is written through a copy, so that its before-write hook can run.
template <class T>
std::string ToJson(const T& record) {
  T copy = record;
  return ToJson(copy);
}

// Reads into an existing record (members not in the text keep their values).
template <class T>
bool FromJsonOverwrite(std::string_view text, T& record, std::string* error = nullptr) {
  return RecordFromJson(text, &record, RecordType(typeid(T)), error);
}

// A fresh, default-constructed record filled from `text`; none when the text is not a JSON object.
template <class T>
std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
  T record{};
  if (!FromJsonOverwrite(text, record, error)) return std::nullopt;
  return record;
}

}  // namespace crisp::platform
