/*
 * Reads and writes object references in fields known only by their ValueShape. Raw pointers are
 * converted through the TypeRegistry, since a pointer to the declared class and one to its Object
 * base may be different addresses. WeakRef fields go through accessors registered per type in a
 * table guarded by a mutex.
 */
#include "platform/core/ObjectPointers.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

namespace {
// Built on first use, so registration during static initialization works in whatever order the
// source files are initialized.
std::unordered_map<std::type_index, WeakRefAccess>& WeakRefTypes() {
  static std::unordered_map<std::type_index, WeakRefAccess> types;
  return types;
}
std::mutex& WeakRefTypesMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

// The first registration of a type wins; emplace leaves an existing entry as it is.
void RegisterWeakRefAccess(std::type_index type, WeakRefAccess access) {
  std::lock_guard lock(WeakRefTypesMutex());
  WeakRefTypes().emplace(type, access);
}

// The result stays valid after the lock is released: unordered_map does not move its elements on a
// rehash, and nothing here erases them.
const WeakRefAccess* FindWeakRefAccess(std::type_index type) {
  std::lock_guard lock(WeakRefTypesMutex());
  auto it = WeakRefTypes().find(type);
  return it == WeakRefTypes().end() ? nullptr : &it->second;
}

bool IsObjectReference(const ValueShape& shape) {
  return IsObjectPointer(shape) || (shape.kind == ValueKind::Record && FindWeakRefAccess(shape.type));
}

Object* ReadObjectReference(const void* storage, const ValueShape& shape) {
  if (shape.kind == ValueKind::Pointer) return ReadObjectPointer(storage, shape);
  const WeakRefAccess* access = FindWeakRefAccess(shape.type);
  return access ? access->read(storage) : nullptr;
}

bool WriteObjectReference(void* storage, const ValueShape& shape, Object* target) {
  if (shape.kind == ValueKind::Pointer) return WriteObjectPointer(storage, shape, target);
  const WeakRefAccess* access = FindWeakRefAccess(shape.type);
  return access && access->write(storage, target);
}

bool IsObjectPointer(const ValueShape& shape) {
  return shape.kind == ValueKind::Pointer && TypeRegistry::Instance().IsSameOrDerived(shape.pointee, typeid(Object));
}

// The stored address is that of the declared class, so the upcast starts from that class. An
// unregistered class reads as null, just like an empty field.
Object* ReadObjectPointer(const void* storage, const ValueShape& shape) {
  void* stored = *static_cast<void* const*>(storage);
  if (!stored) return nullptr;
  const Type* declared = TypeRegistry::Instance().Find(shape.pointee);
  if (!declared) return nullptr;
  return static_cast<Object*>(declared->UpcastTo(stored, typeid(Object)));
}

void* ObjectAs(Object* object, std::type_index as) {
  if (!object) return nullptr;
  const Type* dynamic = TypeRegistry::Instance().FindDynamic(typeid(*object));
  if (!dynamic) return nullptr;
  // dynamic_cast to void* gives the start of the most derived object, which matches the dynamic
  // type whose UpcastTo is called.
  return dynamic->UpcastTo(dynamic_cast<void*>(object), as);
}

bool WriteObjectPointer(void* storage, const ValueShape& shape, Object* target) {
  if (!target) {
    *static_cast<void**>(storage) = nullptr;
    return true;
  }
  void* adjusted = ObjectAs(target, shape.pointee);
  // The conversion is checked before the store, so a target of the wrong class leaves the old
  // reference in place.
  if (!adjusted) return false;
  *static_cast<void**>(storage) = adjusted;
  return true;
}

}  // namespace crisp::platform
