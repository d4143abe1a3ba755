/*
 * Describes the audio components to the type registry, pairing each stored setting with a name and
 * a member pointer, on top of the core and asset types they refer to.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/assets/AssetKinds.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {

void RegisterAudioTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work begins, so a nested call returns at once instead of registering twice.
  registered = true;
  RegisterCoreTypes();
  RegisterAssetTypes();
  Reflect<AudioSource>("AudioSource")
      .Base<MonoBehaviour>()
      .Field<&AudioSource::clip_>("clip")
      .Field<&AudioSource::loop_>("loop")
      .Field<&AudioSource::volume_>("volume")
      .Field<&AudioSource::mute_>("mute")
      .Field<&AudioSource::spatialBlend_>("spatialBlend")
      .Field<&AudioSource::minDistance_>("minDistance")
      .Field<&AudioSource::maxDistance_>("maxDistance")
      .Field<&AudioSource::rolloffMode_>("rolloffMode")
      .Field<&AudioSource::playOnAwake_>("playOnAwake");
  // The listener adds no fields of its own.
  Reflect<AudioListener>("AudioListener").Base<MonoBehaviour>();
}

}  // namespace crisp::platform
