#include "platform/core/ObjectPointers.h"

#include "platform/core/Object.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

bool IsObjectPointer(const ValueShape& shape) {
  return shape.kind == ValueKind::Pointer && TypeRegistry::Instance().IsSameOrDerived(shape.pointee, typeid(Object));
}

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
  return dynamic->UpcastTo(dynamic_cast<void*>(object), as);
}

bool WriteObjectPointer(void* storage, const ValueShape& shape, Object* target) {
  if (!target) {
    *static_cast<void**>(storage) = nullptr;
    return true;
  }
  void* adjusted = ObjectAs(target, shape.pointee);
  if (!adjusted) return false;
  *static_cast<void**>(storage) = adjusted;
  return true;
}

}  // namespace crisp::platform
