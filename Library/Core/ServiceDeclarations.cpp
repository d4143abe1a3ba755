/*
 * Holds the fixed table from service class name to singleton declaration and looks rows up in it.
 * A row either names a template resource, or sets hide flags only and keeps the attribute's other
 * defaults.
 */
#include "Library/Core/ServiceDeclarations.h"

#include <algorithm>

namespace crisp {
namespace {

MonoSingletonAttribute Template(const char* path, platform::HideFlags flags) {
  MonoSingletonAttribute a;
  a.path = path;
  a.hideFlags = flags;
  a.resource = true;
  return a;
}

MonoSingletonAttribute Fresh(platform::HideFlags flags) {
  MonoSingletonAttribute a;
  a.hideFlags = flags;
  return a;
}

}  // namespace

const std::vector<std::pair<std::string_view, MonoSingletonAttribute>>& ServiceDeclarations() {
  using platform::HideFlags;
  // Built on the first call and never changed afterwards, so pointers handed out by
  // FindServiceDeclaration stay valid until static destruction.
  static const std::vector<std::pair<std::string_view, MonoSingletonAttribute>> table = {
      {"SysAsset", Template("Core/SysAsset", HideFlags::None)},
      {"SysAudio", Template("Core/SysAudio", HideFlags::None)},
      {"SysEffect", Template("Core/SysEffect", HideFlags::None)},
      {"SysUIEffect", Template("Core/SysUIEffect", HideFlags::None)},
      {"SysWindow", Template("Core/SysWindow", HideFlags::None)},
      {"MgrReport", Template("Core/MgrReport", HideFlags::None)},
      {"MgrUpgrade", Template("Core/MgrUpgrade", HideFlags::HideInHierarchy)},
      {"SysDebug", Fresh(HideFlags::None)},
  };
  return table;
}

const MonoSingletonAttribute* FindServiceDeclaration(std::string_view className) {
  const auto& table = ServiceDeclarations();
  // Linear and case-sensitive: "SysAudio" finds the second row, "sysaudio" gives null.
  auto it = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.first == className; });
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace crisp
