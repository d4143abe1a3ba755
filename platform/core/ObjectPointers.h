// Reads and writes fields that hold pointers to engine objects, whatever their declared class,
// through the type registry (templates resolve references into them, clones re-point them).
// The declared class and the classes of the objects stored must be registered with their bases.
#pragma once

#include <typeindex>

#include "platform/reflect/ValueShape.h"

namespace crisp::platform {

class Object;

// True when `shape` is a pointer to a registered class derived from Object.
bool IsObjectPointer(const ValueShape& shape);
// The object a pointer field of `shape` holds (null when it holds null).
Object* ReadObjectPointer(const void* storage, const ValueShape& shape);
// Stores `target` into a pointer field of `shape`; false (field untouched) when `target` is not
// of the declared class. Null clears the field.
bool WriteObjectPointer(void* storage, const ValueShape& shape, Object* target);
// The same for fields that hold an object reference of either kind: a pointer as above, or a
// WeakRef<T> (which reads "gone" objects as null).
bool IsObjectReference(const ValueShape& shape);
Object* ReadObjectReference(const void* storage, const ValueShape& shape);
bool WriteObjectReference(void* storage, const ValueShape& shape, Object* target);

// The pointer to `object` as its registered class `as` (or one of its bases); null when it is not one.
void* ObjectAs(Object* object, std::type_index as);

}  // namespace crisp::platform
