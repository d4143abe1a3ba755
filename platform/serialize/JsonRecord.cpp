/*
 * Converts registered records to JSON and back by walking their reflected fields. In each
 * direction a record function and a value function call each other: the record function goes
 * through the members, and the value function picks a conversion by the field's ValueShape and
 * returns to the record function for nested records. The depth passed along bounds this recursion.
 * Values that cannot be converted are skipped rather than reported; errors come only from the
 * outermost record, its type or its text.
 */
#include "platform/serialize/JsonRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <system_error>

#include "platform/reflect/Member.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueShape.h"
#include "platform/serialize/JsonDocument.h"

namespace crisp::platform {

namespace {

using ordered_json = nlohmann::ordered_json;

// Self-referential records (a list of its own type) nest as deep as the data goes; deeper than
// this, the writer and the reader stop descending instead of exhausting the stack. A list or
// record value at depth d is an array or object d + 2 levels deep in the document, so what is
// written never nests deeper than a document may when it is read back.
constexpr int kMaxDepth = JsonMaxDepth - 1;

bool IsWritten(const BoundField& f) { return f->IsPublic() && !f->IsStatic() && !f->IsProperty(); }

// Copies the bytes rather than casting the pointer, so an enum field can be read as a plain
// integer of its width without breaking aliasing rules.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void Store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// The width must match the field, since reading more bytes would take in its neighbours. Enums
// come here as well, written as their underlying number.
ordered_json IntegerToJson(const void* p, std::uint8_t size, bool isSigned) {
  if (isSigned) {
    switch (size) {
      case 1: return Load<std::int8_t>(p);
      case 2: return Load<std::int16_t>(p);
      case 4: return Load<std::int32_t>(p);
      default: return Load<std::int64_t>(p);
    }
  }
  switch (size) {
    case 1: return Load<std::uint8_t>(p);
    case 2: return Load<std::uint16_t>(p);
    case 4: return Load<std::uint32_t>(p);
    default: return Load<std::uint64_t>(p);
  }
}

// A float written as the shortest decimal that reads back as the same float (0.1f is 0.1, not
// 0.10000000149011612).
double ShortestFloat(float f) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  if (ec != std::errc{}) return f;
  double d = f;
  // The short digits are parsed again as a double because JSON numbers are held as doubles;
  // dumping that double then prints the same short decimal.
  std::from_chars(buffer, end, d);
  return d;
}

// Sets `written` to false when the value has no JSON form here or lies too deep. The caller then
// decides: a record leaves the member out, a list puts null in its place.
ordered_json ValueToJson(const void* p, const ValueShape& shape, int depth, bool& written);

ordered_json RecordToJsonAt(void* record, const Type& type, int depth) {
  // Runs before any field is read, so that whatever the hook changes is part of the output.
  type.BeforeSerialize(record);
  ordered_json out = ordered_json::object();
  for (const BoundField& f : type.Members()) {
    if (!IsWritten(f)) continue;
    // A field hidden by a derived field of the same name is written once, as the derived one.
    const BoundField* visible = type.FindField(f->Name(), BindingFlags::Instance | BindingFlags::Public);
    if (visible == nullptr || &visible->Member() != &f.Member()) continue;
    bool written = false;
    ordered_json value = ValueToJson(f.AddressIn(static_cast<const void*>(record)), f->Shape(), depth, written);
    if (written) out[f->Name()] = std::move(value);
  }
  return out;
}

ordered_json ValueToJson(const void* p, const ValueShape& shape, int depth, bool& written) {
  written = true;
  switch (shape.kind) {
    case ValueKind::Bool: return Load<bool>(p);
    case ValueKind::SignedInt:
    case ValueKind::UnsignedInt:
    case ValueKind::Enum: return IntegerToJson(p, shape.size, shape.isSigned);
    case ValueKind::Float:
      if (shape.size == sizeof(float)) return ShortestFloat(Load<float>(p));
      return Load<double>(p);
    case ValueKind::String: return *static_cast<const std::string*>(p);
    case ValueKind::List: {
      // The fields of the outermost record have depth 0 and their lists are level 2 of the
      // document. The last depth let through is 998, which is level 1000, exactly JsonMaxDepth.
      if (depth >= kMaxDepth) break;
      ordered_json array = ordered_json::array();
      const std::size_t n = shape.count(p);
      for (std::size_t i = 0; i < n; ++i) {
        bool elementWritten = false;
        ordered_json element = ValueToJson(shape.at(p, i), *shape.element, depth + 1, elementWritten);
        // Elements the serializer cannot write still hold their place.
        array.push_back(elementWritten ? std::move(element) : ordered_json());
      }
      return array;
    }
    case ValueKind::Record: {
      if (depth >= kMaxDepth) break;
      const Type* nested = TypeRegistry::Instance().Find(shape.type);
      if (nested == nullptr) break;
      // The const is cast away because the nested record's before-write hook may change it.
      return RecordToJsonAt(const_cast<void*>(p), *nested, depth + 1);
    }
    case ValueKind::Pointer:
    case ValueKind::Other: break;
  }
  written = false;
  return {};
}

template <class Json>
std::optional<detail::Number> NumberOf(const Json& j) {
  detail::Number n;
  // Unsigned is tested first because is_number_integer() also holds for unsigned numbers, and
  // those above the int64 maximum need the unsigned slot.
  if (j.is_number_unsigned()) {
    n.kind = detail::Number::Kind::Unsigned;
    n.u = j.template get<std::uint64_t>();
  } else if (j.is_number_integer()) {
    n.kind = detail::Number::Kind::Signed;
    n.i = j.template get<std::int64_t>();
  } else if (j.is_number_float()) {
    n.kind = detail::Number::Kind::Floating;
    n.f = j.template get<double>();
  } else if (j.is_boolean()) {
    // true and false become 1 and 0, so a boolean can be offered to numeric fields too.
    n.kind = detail::Number::Kind::Unsigned;
    n.u = j.template get<bool>() ? 1 : 0;
  } else {
    return std::nullopt;
  }
  return n;
}

template <class T>
bool StoreAs(void* p, const detail::Number& n) {
  std::optional<T> v = detail::NumberAs<T>(n);
  // A number that NumberAs cannot give as T leaves the field with its old value.
  if (!v) return false;
  Store<T>(p, *v);
  return true;
}

// Picks the type by the field's own width, as IntegerToJson does. Storing eight bytes into a
// one-byte enum would overwrite the fields next to it.
bool StoreInteger(void* p, std::uint8_t size, bool isSigned, const detail::Number& n) {
  if (isSigned) {
    switch (size) {
      case 1: return StoreAs<std::int8_t>(p, n);
      case 2: return StoreAs<std::int16_t>(p, n);
      case 4: return StoreAs<std::int32_t>(p, n);
      default: return StoreAs<std::int64_t>(p, n);
    }
  }
  switch (size) {
    case 1: return StoreAs<std::uint8_t>(p, n);
    case 2: return StoreAs<std::uint16_t>(p, n);
    case 4: return StoreAs<std::uint32_t>(p, n);
    default: return StoreAs<std::uint64_t>(p, n);
  }
}

template <class Json>
void RecordFromJsonAt(const Json& object, void* record, const Type& type, int depth);

// Fills the value at `p` if the JSON kind suits the shape, and otherwise returns without touching
// it. This also covers the null that the writer puts in a list for an element it could not write:
// the element stays as it is.
template <class Json>
void ValueFromJson(const Json& j, void* p, const ValueShape& shape, int depth) {
  switch (shape.kind) {
    case ValueKind::Bool:
      if (auto n = NumberOf(j)) StoreAs<bool>(p, *n);
      return;
    case ValueKind::SignedInt:
    case ValueKind::UnsignedInt:
    case ValueKind::Enum:
      if (auto n = NumberOf(j)) StoreInteger(p, shape.size, shape.isSigned, *n);
      return;
    case ValueKind::Float:
      if (auto n = NumberOf(j)) {
        if (shape.size == sizeof(float)) {
          StoreAs<float>(p, *n);
        } else {
          StoreAs<double>(p, *n);
        }
      }
      return;
    case ValueKind::String:
      if (j.is_string()) *static_cast<std::string*>(p) = j.template get_ref<const std::string&>();
      return;
    case ValueKind::List: {
      // Checked before the resize, so that a value of the wrong kind does not empty or grow the
      // list.
      if (!j.is_array() || depth >= kMaxDepth) return;
      std::size_t n = j.size();
      if (shape.resize != nullptr) {
        shape.resize(p, n);
      } else if (shape.fixedCount == 0) {
        return;  // a list whose elements cannot be default-constructed
      }
      // A fixed-size list cannot follow the JSON length. With 3 slots and 5 JSON elements, n is 3
      // and the last two are dropped; with 2 JSON elements, the third slot keeps its value.
      n = std::min(n, shape.count(p));
      for (std::size_t i = 0; i < n; ++i) ValueFromJson(j[i], shape.atMutable(p, i), *shape.element, depth + 1);
      return;
    }
    case ValueKind::Record: {
      if (!j.is_object() || depth >= kMaxDepth) return;
      if (const Type* nested = TypeRegistry::Instance().Find(shape.type)) RecordFromJsonAt(j, p, *nested, depth + 1);
      return;
    }
    case ValueKind::Pointer:
    case ValueKind::Other: return;
  }
}

template <class Json>
void RecordFromJsonAt(const Json& object, void* record, const Type& type, int depth) {
  // Goes by the members in the JSON, not by the fields of the type, so a field without a member is
  // never touched.
  for (auto it = object.begin(); it != object.end(); ++it) {
    const BoundField* f = type.FindField(it.key(), BindingFlags::Instance | BindingFlags::Public);
    // Properties are passed over as they are in IsWritten, so both directions cover the same kind
    // of member.
    if (f == nullptr || f->Member().IsProperty()) continue;
    ValueFromJson(it.value(), f->AddressIn(record), f->Member().Shape(), depth);
  }
  // Runs after the loop, when nested records have been filled and their own hooks have run. It is
  // reached even if no member matched, as with `{}`.
  type.AfterDeserialize(record);
}

}  // namespace

const Type& RecordType(std::type_index id) {
  const Type* type = TypeRegistry::Instance().Find(id);
  // Only a type asked for directly throws; a nested record of an unregistered type is silently
  // skipped.
  if (type == nullptr) throw ReflectionError(fmt::format("{} is not a registered record type", TypeName(id)));
  return *type;
}

ordered_json RecordToJsonValue(void* record, const Type& type) { return RecordToJsonAt(record, type, 0); }

std::string RecordToJson(void* record, const Type& type) {
  // Texts that are not valid UTF-8 are written with replacement characters instead of failing.
  return RecordToJsonValue(record, type).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool RecordFromJsonValue(const nlohmann::json& value, void* record, const Type& type) {
  if (!value.is_object()) return false;
  // The value may have been built in code and never passed the text's depth check; the limit in
  // ValueFromJson stops the descent instead.
  RecordFromJsonAt(value, record, type, 0);
  return true;
}

bool RecordFromJsonValue(const ordered_json& value, void* record, const Type& type) {
  if (!value.is_object()) return false;
  RecordFromJsonAt(value, record, type, 0);
  return true;
}

bool RecordFromJson(std::string_view text, void* record, const Type& type, std::string* error) {
  std::optional<nlohmann::json> parsed = ParseJson(text, error);
  if (!parsed) return false;
  // `[1]` parses but is no record, and gives "expected a JSON object, got array". Both checks come
  // before the first write to the record.
  if (!parsed->is_object()) {
    if (error != nullptr) *error = fmt::format("expected a JSON object, got {}", parsed->type_name());
    return false;
  }
  RecordFromJsonAt(*parsed, record, type, 0);
  return true;
}

}  // namespace crisp::platform
