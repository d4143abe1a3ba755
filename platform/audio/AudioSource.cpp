/*
 * Runs the playback state of a sound and mirrors it onto a device voice. The source's own flags
 * and time_ lead: LateUpdate advances the time and ends or wraps the play, while the voice
 * follows. EnsureVoice makes or reuses the voice and gives it the current clip, and PushMix sends
 * gain and placement when they differ from what was last sent. A voice belongs to one device
 * generation, so methods that should not open a device compare voiceGeneration_ with the current
 * one before touching the voice.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::SetClip(AudioClip* clip) {
  // Setting the same clip again leaves a running play alone. Another clip stops it, and the voice
  // receives the new one when EnsureVoice next runs.
  if (clip_.get() == clip) return;
  Stop();
  clip_ = clip;
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // Without a matching voice nothing is lost: EnsureVoice applies loop_ to each voice it makes.
  if (AudioDevice* device = AudioDevice::Current(); device && device->generation() == voiceGeneration_)
    device->SetVoiceLooping(voice_, loop_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (playing_) PushMix();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (playing_) PushMix();
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
  if (playing_) PushMix();
}

void AudioSource::SetMinDistance(float distance) {
  minDistance_ = std::max(distance, 0.0f);
  if (playing_) PushMix();
}

void AudioSource::SetMaxDistance(float distance) {
  maxDistance_ = std::max(distance, 0.0f);
  if (playing_) PushMix();
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
  rolloffMode_ = mode;
  if (playing_) PushMix();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Audio: cannot play " + Describe() + ": it is not active and enabled");
    return;
  }
  AudioClip* current = clip();
  if (!current) {
    Stop();
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0;
  startedFrame_ = Time::frameCount();
  AudioDevice& device = AudioDevice::Shared();
  // Ensuring the voice before PushMix makes its generation current, so PushMix does not take the
  // device for a fresh one and start the voice itself.
  const std::uint32_t voice = EnsureVoice();
  device.StopVoice(voice);
  device.SetVoiceOffset(voice, 0);
  PushMix();
  device.PlayVoice(voice);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioDevice* device = AudioDevice::Current(); device && device->generation() == voiceGeneration_)
    device->PauseVoice(voice_);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  AudioDevice& device = AudioDevice::Shared();
  // Must be read before EnsureVoice, which makes the generations equal. A voice made just now has
  // no play position, so it is given time_.
  const bool fresh = device.generation() != voiceGeneration_;
  const std::uint32_t voice = EnsureVoice();
  if (fresh) device.SetVoiceOffset(voice, time_);
  PushMix();
  device.PlayVoice(voice);
}

void AudioSource::Stop() {
  if (!playing_) return;
  EndPlay();
}

void AudioSource::EndPlay() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  if (AudioDevice* device = AudioDevice::Current(); device && device->generation() == voiceGeneration_)
    device->StopVoice(voice_);
}

void AudioSource::SetTime(float seconds) {
  const AudioClip* current = clip();
  time_ = std::clamp(seconds, 0.0f, current ? current->length() : 0.0f);
  if (AudioDevice* device = AudioDevice::Current(); device && device->generation() == voiceGeneration_)
    device->SetVoiceOffset(voice_, time_);
}

float AudioSource::DistanceAttenuation() const {
  if (spatialBlend_ <= 0) return 1;
  const float distance = Vector3::Distance(transform()->position(), AudioListener::HearingPosition());
  float attenuation = 1;
  if (rolloffMode_ == AudioRolloffMode::Linear) {
    // With distances 1 and 11, a source 6 away gets (11 - 6) / (11 - 1) = 0.5. The division is
    // reached only when the distance lies strictly between the two, so the divisor is positive.
    if (distance >= maxDistance_) attenuation = distance <= minDistance_ ? 1.0f : 0.0f;
    else if (distance > minDistance_) attenuation = (maxDistance_ - distance) / (maxDistance_ - minDistance_);
  } else {
    // Beyond maxDistance_ the level stops falling instead of reaching silence: with distances 2
    // and 8, a source 20 away is held at 2 / 8 = 0.25.
    const float held = std::min(distance, maxDistance_);
    if (held > minDistance_) attenuation = minDistance_ / held;
  }
  const float blend = std::min(spatialBlend_, 1.0f);
  // Only the spatial share is attenuated: blend 0.5 with attenuation 0.5 gives 0.5 + 0.25 = 0.75.
  return (1 - blend) + blend * attenuation;
}

float AudioSource::EffectiveGain() const {
  if (mute_) return 0;
  return std::clamp(volume_, 0.0f, 1.0f) * DistanceAttenuation();
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

void AudioSource::LateUpdate() {
  if (!playing_) return;
  const AudioClip* current = clip();
  if (!current) {
    Stop();
    return;
  }
  // The frame that started the play does not count towards it.
  if (!paused_ && startedFrame_ != Time::frameCount()) {
    time_ += Time::unscaledDeltaTime();
    const float length = current->length();
    if (time_ >= length) {
      // A clip of zero length ends even when looping, since fmod by zero gives NaN.
      if (!loop_ || length <= 0) {
        EndPlay();
        return;
      }
      // Keeps the overshoot, even across several lengths: 5.5 seconds into a 2 second clip becomes
      // 1.5.
      time_ = std::fmod(time_, length);
    }
  }
  // Sent each frame, also while paused, because the source or the listener may have moved.
  PushMix();
}

std::uint32_t AudioSource::EnsureVoice() {
  AudioDevice& device = AudioDevice::Shared();
  if (voiceGeneration_ != device.generation()) {
    voice_ = device.CreateVoice();
    voiceGeneration_ = device.generation();
    // A new voice has none of the earlier one's settings, so the remembered values are reset to
    // make the clip, gain and placement go out again.
    voiceClipId_ = 0;
    pushedGain_ = -1;
    placementPushed_ = false;
    device.SetVoiceLooping(voice_, loop_);
  }
  const AudioClip* current = clip();
  const std::int64_t clipId = current ? current->GetInstanceID() : 0;
  // Id 0 stands for no clip; an unchanged clip is not sent again.
  if (clipId != voiceClipId_) {
    device.SetVoiceClip(voice_, current);
    voiceClipId_ = clipId;
  }
  return voice_;
}

void AudioSource::ReleaseVoice() {
  if (AudioDevice* device = AudioDevice::Current(); device && device->generation() == voiceGeneration_)
    device->DestroyVoice(voice_);
  voice_ = 0;
  // Matches no opened device, so a second release, from the destructor after OnDestroy, touches no
  // voice, and a later play makes a new one.
  voiceGeneration_ = 0;
  voiceClipId_ = 0;
}

void AudioSource::PushMix() {
  AudioDevice& device = AudioDevice::Shared();
  const bool fresh = device.generation() != voiceGeneration_;
  const std::uint32_t voice = EnsureVoice();
  const float gain = EffectiveGain();
  if (gain != pushedGain_) {
    device.SetVoiceGain(voice, gain);
    pushedGain_ = gain;
  }
  const bool spatial = spatialBlend_ > 0;
  const Vector3 position = spatial ? transform()->position() : Vector3::zero();
  if (!placementPushed_ || spatial != pushedSpatial_ || position != pushedPosition_) {
    device.SetVoicePlacement(voice, spatial, position);
    placementPushed_ = true;
    pushedSpatial_ = spatial;
    pushedPosition_ = position;
  }
  // A device opened again while this source played: carry on where the play is.
  if (fresh && playing_ && !paused_) {
    device.SetVoiceOffset(voice, time_);
    device.PlayVoice(voice);
  }
}

}  // namespace crisp::platform
