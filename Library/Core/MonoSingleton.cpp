/*
 * Does the part of MonoSingleton<T>::Instance that needs no template: naming the class, finding
 * its declaration and cloning its object. A failed clone or a missing component is raised as an
 * exception naming the class, so Instance goes on only with a usable object.
 */
#include "Library/Core/MonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "Library/Core/MonoSingletonTemplates.h"

namespace crisp::singleton_detail {

std::string ClassName(const std::type_info& type) {
  if (const platform::Type* registered = platform::TypeRegistry::Instance().Find(type)) return registered->Name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw type name when demangling fails; the text is copied before the buffer is
  // freed.
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // "a::b::Name<x::Y>" -> "Name<x::Y>": cut at the last "::" outside template arguments.
  int depth = 0;
  // In "a::Box<b::C>" the separator inside the angle brackets is at depth 1 and does not count, so
  // start ends at 3 and the result is "Box<b::C>".
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    else if (name[i] == '>') --depth;
    else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

const MonoSingletonAttribute* Declaration(const std::type_info& type) {
  const platform::Type* registered = platform::TypeRegistry::Instance().Find(type);
  return registered != nullptr ? registered->GetAttribute<MonoSingletonAttribute>(true) : nullptr;
}

platform::GameObject* CloneTemplate(const MonoSingletonAttribute& declaration, const std::string& className) {
  const std::string& cloneName = declaration.name.empty() ? className : declaration.name;
  platform::GameObject* clone = declaration.resource ? MonoSingletonTemplates::CloneResource(declaration.path, cloneName)
                                                     : MonoSingletonTemplates::CloneFromBundle(declaration.path, cloneName);
  if (clone == nullptr) {
    throw std::runtime_error("MonoSingleton<" + className + ">: the template \"" + declaration.path +
                             "\" did not load");
  }
  return clone;
}

void MissingComponent(platform::GameObject* clone, const std::string& className) {
  // Copied first, because the message needs the name after the clone is gone.
  std::string path = clone->name();
  platform::Object::DestroyImmediate(clone);
  throw std::runtime_error("MonoSingleton<" + className + ">: the object \"" + path + "\" has no " + className +
                           " component");
}

}  // namespace crisp::singleton_detail
