/*
 * Gathers the type registration of the platform layer and the framework modules in one function,
 * which calls each group's own register function in turn.
 */
#include "Library/FrameworkTypes.h"

#include "Bridge/BridgeTypes.h"
#include "CrispRP/CrispTypes.h"
#include "FixedPointPhysics/Interop/FixedPointTypes.h"
#include "Library/Audio/SysAudio.h"
#include "Library/Core/SysDebug.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/TickTypes.h"
#include "Library/Effect/EffectTypes.h"
#include "Library/Kit/KitTypes.h"
#include "Library/Mesh/MeshTypes.h"
#include "Library/Net/NetTypes.h"
#include "Library/View/ViewBase.h"
#include "TypeText/TypeTextProComponent.h"
#include "Library/Tween/TweenTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/core/CoreTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/UITypes.h"

namespace crisp {

// A new group of types needs its own call here. Nothing is caught between the calls, so an
// exception from one group leaves the later ones unregistered.
void RegisterFrameworkTypes() {
  // The platform's core, animation, UI and physics groups come before the framework's own.
  platform::RegisterCoreTypes();
  platform::RegisterAnimTypes();
  platform::ui::RegisterUITypes();
  platform::RegisterPhysicsTypes();
  RegisterAssetServiceTypes();
  RegisterAudioServiceTypes();  // the sound service and the audio components
  RegisterTickTypes();
  RegisterEffectTypes();
  RegisterDebugTypes();
  RegisterTweenTypes();
  RegisterKitTypes();
  RegisterMeshTypes();
  RegisterNetTypes();
  RegisterViewTypes();
  RegisterTypeTextTypes();
  RegisterBridgeTypes();
  FixedPointTypes::RegisterTypes();
  RegisterCrispRPTypes();  // the render pipeline and, through it, the rendering components
}

}  // namespace crisp
