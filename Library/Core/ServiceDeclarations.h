// The declarations of the framework's and the launcher's services, by class name. A service that
// appears here attaches its row in its registration block (DeclareService); a service without a
// row gets a fresh hidden scene object named after its class. The table is fixed: native hosts
// and content rely on these object names and template paths.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "Library/Core/MonoSingletonAttribute.h"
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

}  // namespace crisp
