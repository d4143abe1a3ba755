// AudioChannel: one numbered channel of SysAudio with its volume, mute, playing instances and the
// pool of finished ones.
//
// Playing instances are kept oldest first, in `instances` and per clip path in `name2instances`.
// A play takes the first pooled instance of the same path (its clip already loaded) or makes a new
// one, then drops the oldest of its path when more than `insCount` (> 0) of them play, and the
// oldest of the channel when more than `maxCount` (>= 1) play. Finished instances wait in `pool`,
// inactive under the channel's transform, and are destroyed one per frame at most once they have
// been unused for their own keep time plus the service's `expire`.
//
// Returned instances are valid until destroyed (AudioInstance.h). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Library/Audio/AudioInstance.h"
#include "Library/Core/BetterList.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace crisp {

class AudioChannel {
 public:
  explicit AudioChannel(platform::Transform* transform_, int32_t maxCount_ = -1)
      : transform(transform_), maxCount(maxCount_) {}
  ~AudioChannel();
  AudioChannel(const AudioChannel&) = delete;
  AudioChannel& operator=(const AudioChannel&) = delete;

  // The service's transform: parent of pooled instances and default parent of attached ones.
  platform::Transform* transform;
  float volume = 1;
  bool mute = false;
  BetterList<AudioInstance*> instances;
  std::unordered_map<std::string, BetterList<AudioInstance*>*> name2instances;
  BetterList<AudioInstance*> pool;
  // Position of the pool expiry scan.
  int32_t poll = 0;
  // Most instances playing at once; below 1 means no limit.
  int32_t maxCount;

  AudioInstance* Play(const std::string& name, bool loop, float fadein, float volume_, int32_t insCount, float expire);
  AudioInstance* PlayAsync(const std::string& name, bool loop, float fadein, float volume_, int32_t insCount,
                           float expire);
  // Spatial, at the world `position`.
  AudioInstance* PlayAt(const std::string& name, platform::Vector3 position, bool loop, float fadein, float volume_,
                        int32_t insCount, float expire);
  AudioInstance* PlayAtAsync(const std::string& name, platform::Vector3 position, bool loop, float fadein,
                             float volume_, int32_t insCount, float expire);
  // Spatial, following `parent` (the channel's transform when none).
  AudioInstance* PlayAttach(const std::string& name, platform::Transform* parent, bool loop, float fadein,
                            float volume_, int32_t insCount, float expire);
  AudioInstance* PlayAttachAsync(const std::string& name, platform::Transform* parent, bool loop, float fadein,
                                 float volume_, int32_t insCount, float expire);

  // Clamped to 0..1 and applied to every playing instance.
  AudioChannel* SetVolume(float value);
  AudioChannel* SetMute(bool value);
  // Takes effect at the next play.
  void SetMaxCount(int32_t maxCount_) { maxCount = maxCount_; }
  void PauseAllAudios();
  void ResumeAllAudios();

  // Ends a playing instance: out of the playing lists and into the pool (dropped when its scene
  // object is gone). Instances that are not playing are left alone.
  void DestroyAudio(AudioInstance* instance);
  // Destroys every playing and pooled instance with its scene object.
  void DestroyAllAudios();
  // Destroys every pooled instance with its scene object.
  void DestroyAllPools();
  void Dispose() { DestroyAllAudios(); }

  // Ends the instances whose play is over, then looks at one pooled instance for expiry
  // (`expire` < 0: pooled instances stay).
  void Update(float deltaTime, float expire);

 private:
  enum class Load { Now, Background };
  AudioInstance* Pop(const std::string& name, bool spatialBlend);
  void AddInstance(AudioInstance* instance, int32_t insCount);
  void PushToPool(AudioInstance* instance);
  static void Start(AudioInstance* instance, Load load, bool loop, float fadein, float volume_, float expire);
  // The instance and its scene object, for good.
  static void Discard(AudioInstance* instance);
};

}  // namespace crisp
