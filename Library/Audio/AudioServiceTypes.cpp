/*
 * Registers the engine's audio types, the sound service with its two template settings, and the
 * instance type for reflection, once per process behind a static flag.
 */
#include "Library/Audio/SysAudio.h"
#include "Library/Core/ServiceDeclarations.h"
#include "platform/audio/AudioTypes.h"

namespace crisp {

void RegisterAudioServiceTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::RegisterAudioTypes();
  ReflectService<SysAudio>("SysAudio")
      .Field<&SysAudio::channelCount>("channelCount")
      .Field<&SysAudio::expire>("expire");
  platform::Reflect<AudioInstance>("AudioInstance").Base<platform::Object>();
}

}  // namespace crisp
