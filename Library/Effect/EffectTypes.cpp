/*
 * Enters the effect component and service types in the type registry, once per process, after the
 * engine and asset types they build on.
 */
#include "Library/Effect/EffectTypes.h"

#include "Library/Core/ServiceDeclarations.h"
#include "Library/Core/SysAsset.h"
#include "Library/Effect/EffectLOD.h"
#include "Library/Effect/SysEffect.h"
#include "Library/Effect/SysUIEffect.h"
#include "Library/Effect/UIEffectAdapter.h"
#include "platform/fx/FxTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/UITypes.h"

namespace crisp {

void RegisterEffectTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the nested registrations, so a call coming back here from one of them returns at
  // once.
  registered = true;
  platform::RegisterFxTypes();
  platform::ui::RegisterUITypes();
  RegisterAssetServiceTypes();
  platform::Reflect<EffectLOD>("EffectLOD").Base<platform::MonoBehaviour>().Field<&EffectLOD::level>("level");
  platform::Reflect<UIEffectAdapter>("UIEffectAdapter").Base<platform::ui::UIBehaviour>();
  // The strings are the registered field names; renaming a member does not change them, and data
  // that refers to a field by name depends on them.
  ReflectService<SysEffect>("SysEffect").Field<&SysEffect::expire>("expire").Field<&SysEffect::lod>("lod");
  ReflectService<SysUIEffect>("SysUIEffect").Field<&SysUIEffect::expire>("expire");
}

}  // namespace crisp
