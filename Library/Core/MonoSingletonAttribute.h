// How a service's scene object is made (read by MonoSingleton<T> through the type registry's
// class-level records, base classes included). Attach it in the service's registration block:
//   Reflect<SysAsset>("SysAsset").Base<MonoSingleton<SysAsset>>()
//       .Attribute(MonoSingletonAttribute{.path = "Core/SysAsset", .hideFlags = HideFlags::None, .resource = true});
// or take the service's row of the declaration table (ServiceDeclarations.h).
#pragma once

#include <string>

#include "platform/core/HideFlags.h"

namespace crisp {

struct MonoSingletonAttribute {
  // Name given to the object cloned from the template; empty: the class name of the service.
  std::string name;
  // Object template to clone; empty: a fresh scene object is made.
  std::string path;
  // Visibility flags set on the scene object.
  platform::HideFlags hideFlags = platform::HideFlags::HideInHierarchy;
  // True: the template comes from the packaged resources; false: through the asset bundles.
  bool resource = false;

  bool operator==(const MonoSingletonAttribute&) const = default;
};

}  // namespace crisp
