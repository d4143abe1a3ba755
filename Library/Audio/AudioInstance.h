// AudioInstance: one sound of a channel (AudioChannel.h). It has a scene object of its own named
// "AudioInstance" (kept across scene loads) with one AudioSource, plays the clip at the asset path
// `name()` and only ever that clip, and goes back to its channel's pool when it ends, keeping the
// clip for the next play of the same path.
//
// The clip is loaded through SysAsset with the instance's scene object as the owner of its bundle,
// so the bundle stays loaded while that object exists. The instance is an engine object: its
// channel destroys it when it leaves the pool for good (expiry, DestroyAllPools, its scene object
// destroyed from outside). Callers that keep one across frames hold a WeakRef<AudioInstance>.
// Every operation on the source is skipped once the source or the scene object is gone.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"

namespace crisp {

class AssetWrapper;
class AudioChannel;

class AudioInstance final : public platform::Object {
 public:
  // A new instance of `owner` for the clip at `name`, with its scene object and source (adopted
  // by the engine, which frees it when it is destroyed). Returns it.
  static AudioInstance* Create(AudioChannel* owner, const std::string& name);

  // Its own scene object and transform (null once destroyed).
  platform::GameObject* gameObject() const { return gameObject_.get(); }
  platform::Transform* transform() const;
  AudioChannel* owner() const { return owner_; }
  platform::AudioSource* audioSource() const { return audioSource_.get(); }

  // Real seconds since start-up from which the pool expiry counts (set when pooled).
  float unusedTime = 0;
  // Length of a one-shot play; -1 while looping or while the clip is loading.
  float duration = -1;
  // Time since the play started.
  float elapsed = 0;
  // Remaining fade-in length; 0 when no fade runs.
  float fadein = 0;
  // Game time at which an asynchronous clip load was started.
  float loadTime = 0;
  bool loop = false;
  // The instance's own volume factor.
  float volume = 1;
  // Extra keep time of this instance once pooled.
  float expire = 0;

  // Plays with the clip loaded at once (loaded now when the source has none yet).
  void Play(bool loop_, float fadein_, float volume_, float expire_);
  // The same with the clip requested in the background when the source has none yet; the play
  // starts when it arrives, and an instance whose clip is not found is destroyed.
  void PlayAsync(bool loop_, float fadein_, float volume_, float expire_);
  // Source volume = own volume x `v`.
  void SetVolume(float v);
  // True: fully spatial with linear rolloff between 15 and 20; false: plain (distances kept).
  void SetSpatialBlend(bool value);
  void Pause();
  void Resume();
  void SetMute(bool mute);
  // Starts the pool expiry count now.
  void Mark();
  // Ends the play: back to the owner channel's pool.
  void Destroy();
  // One frame of `deltaTime` seconds; false when the play is over.
  bool Update(float deltaTime);

  static constexpr float SpatialMinDistance = 15;
  static constexpr float SpatialMaxDistance = 20;

 private:
  AudioInstance(AudioChannel* owner, const std::string& name);
  void BeginPlay(bool loop_, float fadein_, float volume_, float expire_);
  // Steps 3 and 4 of a play: looping, mute, start, duration.
  void StartSource();
  // Takes the loaded clip onto the source, the scene object owning its bundle.
  void TakeClip(AssetWrapper* wrapper);
  float ChannelVolume() const;

  platform::WeakRef<platform::GameObject> gameObject_;
  platform::WeakRef<platform::AudioSource> audioSource_;
  AudioChannel* owner_ = nullptr;
};

}  // namespace crisp
