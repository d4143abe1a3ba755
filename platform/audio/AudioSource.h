// A sound on a scene object: plays one clip, once or looping, at the object's world position.
//
// Play position: the source keeps it itself, advancing with the unscaled frame time after the
// frame in which it started (sound follows real time, not the game's time scale), so isPlaying
// and time() read the same with sound and without (silent device, AudioDevice.h). A one-shot
// stops once its position reaches the clip's length; a looping one wraps around.
//
// Level: volume (0 to 1) times, for a spatial source, the distance attenuation towards the active
// AudioListener (none: a listener at the world origin), blended by spatialBlend (0 plain, 1 fully
// spatial). Linear rolloff goes from 1 at minDistance to 0 at maxDistance; logarithmic rolloff is
// minDistance / distance, held from maxDistance on. Mute silences without stopping.
//
// Like any behaviour it plays only while active and enabled: Play on an inactive or disabled
// source logs a warning and does nothing, and deactivating or disabling it stops it. A clip that
// is destroyed (its bundle unloaded) stops the source. Main thread only.
#pragma once

#include <cstdint>

#include "platform/assets/AssetKinds.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public MonoBehaviour {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  AudioClip* clip() const { return clip_.get(); }
  // A new clip stops the source.
  void SetClip(AudioClip* clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  float spatialBlend() const { return spatialBlend_; }
  // Clamped to 0..1.
  void SetSpatialBlend(float blend);
  float minDistance() const { return minDistance_; }
  // At least 0.
  void SetMinDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  // At least 0.
  void SetMaxDistance(float distance);
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode mode);
  // Starts playing when the source becomes active and enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // From the start of the clip (also when playing or paused).
  void Play();
  void Pause();
  // Continues a paused play where it stopped.
  void UnPause();
  void Stop();
  // Playing and not paused.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Play position in seconds.
  float time() const { return time_; }
  // Clamped to the clip's length.
  void SetTime(float seconds);

  // The level the mix gets now: volume, mute and distance together.
  float EffectiveGain() const;
  // The distance attenuation alone (1 for a plain source).
  float DistanceAttenuation() const;

  // Registers the audio components (see AudioTypes.h).
  friend void RegisterAudioTypes();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // The voice on the current device, made (and given this source's state) when missing or stale.
  std::uint32_t EnsureVoice();
  void ReleaseVoice();
  void PushMix();
  void EndPlay();

  WeakRef<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  bool playOnAwake_ = false;

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::int32_t startedFrame_ = -1;

  std::uint32_t voice_ = 0;
  std::uint64_t voiceGeneration_ = 0;
  std::int64_t voiceClipId_ = 0;
  float pushedGain_ = -1;
  Vector3 pushedPosition_;
  bool pushedSpatial_ = false;
  bool placementPushed_ = false;
};

}  // namespace crisp::platform
