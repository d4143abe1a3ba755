// Packaged resources: assets in "<packaged data dir>/Resources/", loaded by path without the
// extension ("Core/SysWindow", "UI/Window/WinLoading").
//
//   <path>.json            an object template (GameObject, a root outside the scenes), or a
//                          settings asset when the document names a "$type" (see ObjectDocument.h)
//   <path>.txt / .bytes    a TextAsset
//   <path>.png / .jpg      a Texture2D (the launcher's pictures, shown before any bundle is loaded)
//
// Loaded assets are cached by path and owned by the engine until UnloadAsset, DestroyImmediate
// or engine shutdown. A missing or unreadable file gives null; a broken document also logs why.
// Main thread only; an engine must exist.
#pragma once

#include <string>
#include <string_view>

#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

class Object;
class Type;

class Resources {
 public:
  Resources() = delete;

  // The asset at `path` (of `type` or derived, when given); null when absent or of another type.
  static Object* Load(std::string_view path, const Type* type = nullptr);
  template <class T>
  static T* Load(std::string_view path) {
    return dynamic_cast<T*>(Load(path, TypeRegistry::Instance().Find<T>()));
  }
  // Drops a loaded asset (not an object template's live clones); later loads read the file again.
  static void UnloadAsset(Object* asset);
  // The path `asset` was loaded from; empty when it is not a packaged resource.
  static std::string PathOf(const Object* asset);

  // "<packaged data dir>/Resources" unless overridden (tests, tools).
  static std::string root();
  static void OverrideRoot(std::string directory);
};

}  // namespace crisp::platform
