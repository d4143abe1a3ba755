// Base of settings assets that exist once per process: the asset at the path declared by the
// class's ScriptableObjectSingltonAttribute, loaded through the asset bundles on first use.
//
//   class GameSettings : public ScriptableObjectSinglton<GameSettings> { ... };
//   Reflect<GameSettings>("GameSettings").Base<...>()
//       .Attribute(ScriptableObjectSingltonAttribute("Assets/Content/Settings/GameSettings.asset"));
//   GameSettings* settings = GameSettings::Instance();
//
// Instance() returns the held asset, or loads the asset of the first declaration (type registry,
// this class first, then its bases), takes it as T, holds it and returns it. It throws when the
// class has no declaration, when the asset does not load or when it is not a T; nothing is held
// then, so the next access tries again. An asset that was destroyed is loaded anew. The asset
// belongs to the loader; main thread only.
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "Library/Core/MonoSingleton.h"
#include "Library/Core/MonoSingletonTemplates.h"
#include "platform/core/ScriptableObject.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {

struct ScriptableObjectSingltonAttribute {
  explicit ScriptableObjectSingltonAttribute(std::string assetPath = "") : path(std::move(assetPath)) {}
  // Asset path of the settings asset inside the asset bundles.
  std::string path;
};

template <class T>
class ScriptableObjectSinglton : public platform::ScriptableObject {
 public:
  static T* Instance() {
    if (T* held = instance.get()) return held;
    const platform::Type* type = platform::TypeRegistry::Instance().Find<T>();
    const auto* declaration = type != nullptr ? type->GetAttribute<ScriptableObjectSingltonAttribute>(true) : nullptr;
    const std::string className = singleton_detail::ClassName(typeid(T));
    if (declaration == nullptr) {
      throw std::runtime_error("ScriptableObjectSinglton<" + className + ">: the class declares no asset path");
    }
    platform::Object* asset = MonoSingletonTemplates::LoadSettingsAsset(declaration->path);
    if (asset == nullptr) {
      throw std::runtime_error("ScriptableObjectSinglton<" + className + ">: the asset \"" + declaration->path +
                               "\" did not load");
    }
    T* settings = dynamic_cast<T*>(asset);
    if (settings == nullptr) {
      throw std::runtime_error("ScriptableObjectSinglton<" + className + ">: the asset \"" + declaration->path +
                               "\" is not a " + className);
    }
    instance = settings;
    return settings;
  }

 protected:
  ScriptableObjectSinglton() = default;

 private:
  static inline platform::WeakRef<T> instance;
};

}  // namespace crisp
