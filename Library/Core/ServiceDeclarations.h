// The declarations of the framework's and the launcher's services, by class name. A service that
// appears here attaches its row in its registration block (DeclareService); a service without a
// row gets a fresh hidden scene object named after its class. The table is fixed: native hosts
// and content rely on these object names and template paths.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Library/Core/MonoSingleton.h"
#include "Library/Core/MonoSingletonAttribute.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

// Every declared service and its declaration, in the table's order.
const std::vector<std::pair<std::string_view, MonoSingletonAttribute>>& ServiceDeclarations();
// The declaration of one service class; null when it has none.
const MonoSingletonAttribute* FindServiceDeclaration(std::string_view className);

// Attaches the table's declaration for `className` (if any) to a registration block:
//   DeclareService(Reflect<SysAudio>("SysAudio").Base<MonoSingleton<SysAudio>>(), "SysAudio");
template <class Builder>
Builder& DeclareService(Builder&& builder, std::string_view className) {
  if (const MonoSingletonAttribute* declaration = FindServiceDeclaration(className)) {
    builder.Attribute(*declaration);
  }
  return builder;
}

// The registration block of a service: registers MonoSingleton<T> (base MonoBehaviour) and T
// (base MonoSingleton<T>) under `className`, attaches its table declaration, and returns T's
// builder for its own fields and methods:
//   ReflectService<SysTimer>("SysTimer").Method<&SysTimer::AddTimer>("AddTimer");
template <class T>
platform::TypeBuilder<T> ReflectService(const std::string& className) {
  platform::Reflect<MonoSingleton<T>>("MonoSingleton<" + className + ">").template Base<platform::MonoBehaviour>();
  platform::TypeBuilder<T> builder = platform::Reflect<T>(className);
  builder.template Base<MonoSingleton<T>>();
  DeclareService(builder, className);
  return builder;
}

}  // namespace crisp
