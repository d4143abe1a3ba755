/*
 * Reads a property or field of the binding's dynamic class by name through the type registry. An
 * unregistered class or an unknown name yields an empty Value, which operator[] turns into null.
 */
#include "Library/View/ViewBinding.h"

#include <typeinfo>

namespace crisp {

platform::Value ViewBinding::ReadMember(std::string_view name, bool property) const {
  // The virtual destructor makes typeid(*this) name the derived class.
  const platform::Type* type = platform::TypeRegistry::Instance().Find(typeid(*this));
  if (type == nullptr) return {};
  const platform::BoundField* member = property ? type->FindProperty(name) : type->FindField(name);
  if (member == nullptr) return {};
  return member->Get(static_cast<const void*>(this));
}

platform::MonoBehaviour* ViewBinding::operator[](std::string_view key) const {
  const platform::Value value = ReadMember(key, true);
  if (!value.has_value()) return nullptr;
  if (auto p = platform::ValueAs<platform::MonoBehaviour*>(value)) return *p;
  return nullptr;
}

}  // namespace crisp
