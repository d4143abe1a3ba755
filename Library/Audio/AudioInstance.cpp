/*
 * Plays one clip through an AudioSource on its own scene object and reports when the sound is
 * over. A play first resets the timing and volume state in BeginPlay, then makes sure the source
 * has a clip, at once or through a load callback, and ends in StartSource. From then on the
 * per-frame Update drives the fade and compares the elapsed time with the duration StartSource
 * stored.
 */
#include "Library/Audio/AudioInstance.h"

#include <exception>
#include <memory>

#include "Library/Audio/AudioChannel.h"
#include "Library/Core/AssetWrapper.h"
#include "Library/Core/LoaderPriority.h"
#include "Library/Core/SysAsset.h"
#include "platform/core/Time.h"
#include "platform/log/Debug.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {

using platform::AudioClip;
using platform::AudioSource;

AudioInstance::AudioInstance(AudioChannel* owner, const std::string& name) : Object(name), owner_(owner) {
  platform::GameObject* object = platform::GameObject::Create("AudioInstance");
  platform::Object::DontDestroyOnLoad(object);
  gameObject_ = object;
  audioSource_ = object->AddComponent<AudioSource>();
}

AudioInstance* AudioInstance::Create(AudioChannel* owner, const std::string& name) {
  return platform::Object::Adopt(std::unique_ptr<AudioInstance>(new AudioInstance(owner, name)));
}

platform::Transform* AudioInstance::transform() const {
  platform::GameObject* object = gameObject();
  return object ? object->transform() : nullptr;
}

float AudioInstance::ChannelVolume() const { return owner_->volume; }

// A reused instance still carries the state of its last play, so the values Update works with are
// reset here. Duration goes back to -1, which a looping play keeps and Update reads as no end.
void AudioInstance::BeginPlay(bool loop_, float fadein_, float volume_, float expire_) {
  loop = loop_;
  fadein = fadein_ > 0 ? fadein_ : 0;
  volume = volume_;
  expire = expire_;
  duration = -1;
  elapsed = 0;
  // A fade starts from silence; the first update raises the level.
  SetVolume(fadein > 0 ? 0.0f : ChannelVolume());
}

void AudioInstance::TakeClip(AssetWrapper* wrapper) {
  AudioSource* source = audioSource();
  platform::GameObject* object = gameObject();
  if (!source || !object) return;
  // An exception is logged against the scene object and stops here, so the callers still go on to
  // StartSource.
  try {
    source->SetClip(wrapper->Require<AudioClip>(object));
  } catch (...) {
    platform::Debug::LogException(std::current_exception(), object);
  }
}

void AudioInstance::StartSource() {
  AudioSource* source = audioSource();
  if (!source) return;
  source->SetLoop(loop);
  source->SetMute(owner_->mute);
  // A late clip can reach an instance that is already pooled and inactive; its source is then set
  // up but not started.
  if (source->isActiveAndEnabled()) source->Play();
  if (!loop) {
    const AudioClip* clip = source->clip();
    duration = clip ? clip->length() : 0;
  }
}

void AudioInstance::Play(bool loop_, float fadein_, float volume_, float expire_) {
  BeginPlay(loop_, fadein_, volume_, expire_);
  AudioSource* source = audioSource();
  if (source && !source->clip()) {
    if (AssetWrapper* wrapper = SysAsset::Instance()->LoadAsset<AudioClip>(name())) TakeClip(wrapper);
  }
  StartSource();
}

void AudioInstance::PlayAsync(bool loop_, float fadein_, float volume_, float expire_) {
  BeginPlay(loop_, fadein_, volume_, expire_);
  AudioSource* source = audioSource();
  if (!source || source->clip()) {
    StartSource();
    return;
  }
  loadTime = platform::Time::time();
  // The request carries a WeakRef and the lambda captures nothing, because the instance may be
  // destroyed before the answer comes; the reference then yields null and the answer is dropped.
  auto answer = [](const AssetLoadResult& result) {
    const auto* ref = std::any_cast<platform::WeakRef<AudioInstance>>(&result.userData);
    AudioInstance* self = ref ? ref->get() : nullptr;
    if (!self) return;
    if (!result.asset || !result.asset->Require()) {
      self->Destroy();
      return;
    }
    AudioSource* target = self->audioSource();
    if (!self->gameObject() || !target) return;
    // Another play of this instance brought the clip meanwhile and started already.
    if (target->clip()) return;
    self->TakeClip(result.asset);
    self->StartSource();
  };
  SysAsset::Instance()->LoadAssetAsync(name(), answer, platform::TypeRegistry::Instance().Find<AudioClip>(),
                                       platform::Value(platform::WeakRef<AudioInstance>(this)), LoaderPriority::Normal);
}

void AudioInstance::SetVolume(float v) {
  if (AudioSource* source = audioSource()) source->SetVolume(volume * v);
}

void AudioInstance::SetSpatialBlend(bool value) {
  AudioSource* source = audioSource();
  if (!source) return;
  if (value) {
    source->SetSpatialBlend(1);
    source->SetMinDistance(SpatialMinDistance);
    source->SetMaxDistance(SpatialMaxDistance);
    source->SetRolloffMode(platform::AudioRolloffMode::Linear);
  } else {
    source->SetSpatialBlend(0);
  }
}

void AudioInstance::Pause() {
  if (AudioSource* source = audioSource()) source->Pause();
}

void AudioInstance::Resume() {
  if (AudioSource* source = audioSource()) source->UnPause();
}

void AudioInstance::SetMute(bool mute) {
  if (AudioSource* source = audioSource()) source->SetMute(mute);
}

// Pooled at 100 with an own keep time of 5, this stamps 105; the channel's scan adds the service's
// `expire` on top.
void AudioInstance::Mark() { unusedTime = platform::Time::realtimeSinceStartup() + expire; }

void AudioInstance::Destroy() { owner_->DestroyAudio(this); }

bool AudioInstance::Update(float deltaTime) {
  if (!gameObject()) return false;
  AudioSource* source = audioSource();
  if (!source || !source->clip()) return true;  // still loading, or a clip that never came
  // Counted from the arrival of the clip, not from the request, since the return above holds it
  // still while there is none.
  elapsed += deltaTime;
  if (fadein > 0) {
    if (fadein > elapsed) {
      // The level rises in a straight line: with a fade-in of 2, 0.5 seconds elapsed and a channel
      // volume of 0.8 it is 0.2, which SetVolume then multiplies by the instance's own volume.
      SetVolume(elapsed * ChannelVolume() / fadein);
    } else {
      SetVolume(ChannelVolume());
      fadein = 0;
    }
  }
  return duration < 0 || elapsed < duration;
}

}  // namespace crisp
