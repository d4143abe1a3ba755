/*
 * Builds the list of channels when the service wakes and passes calls on to them. Plays go through
 * GetChannel, which checks the id, and the channel does the actual work; calls meant for all
 * sounds run over the whole list. The list is filled in Awake, so no id is valid before that. The
 * frame update uses unscaled time, so fades and endings keep their pace when game time is slowed
 * or stopped.
 */
#include "Library/Audio/SysAudio.h"

#include <algorithm>

#include "platform/core/Contract.h"
#include "platform/core/Time.h"

namespace crisp {

SysAudio::~SysAudio() = default;

void SysAudio::Awake() {
  // Settings outside their ranges come from a hand-edited template: held to the nearest bound.
  channelCount = std::clamp(channelCount, MinChannelCount, MaxChannelCount);
  expire = std::clamp(expire, MinExpire, MaxExpire);
  channels.clear();
  // The order of insertion makes the ids: this one is 0, and a channelCount of 9, clamped to 5,
  // gives ids 0 to 5. The general channels take the constructor's default of -1, which means no
  // limit.
  channels.push_back(std::make_unique<AudioChannel>(transform(), 1));
  for (int32_t i = 0; i < channelCount; ++i) channels.push_back(std::make_unique<AudioChannel>(transform()));
}

void SysAudio::OnDestroy() {
  for (auto& channel : channels) channel->Dispose();
}

void SysAudio::Update() { FrameUpdate(platform::Time::unscaledDeltaTime()); }

void SysAudio::FrameUpdate(float deltaTime) {
  for (auto& channel : channels) channel->Update(deltaTime, expire);
}

// The range is checked on the signed id, before the cast to size_t would turn a negative one into
// a huge index.
AudioChannel* SysAudio::GetChannel(int32_t id) const {
  platform::Expect(id >= 0 && id < int32_t(channels.size()), "SysAudio: no channel with this id");
  return channels[size_t(id)].get();
}

// `expire_` is the keep time of this one instance; the service's own `expire` comes on top once it
// is pooled.
AudioInstance* SysAudio::Play(int32_t id, const std::string& name, bool loop, float fadein, float volume,
                              int32_t insCount, float expire_) {
  return GetChannel(id)->Play(name, loop, fadein, volume, insCount, expire_);
}

AudioInstance* SysAudio::PlayAsync(int32_t id, const std::string& name, bool loop, float fadein, float volume,
                                   int32_t insCount, float expire_) {
  return GetChannel(id)->PlayAsync(name, loop, fadein, volume, insCount, expire_);
}

AudioInstance* SysAudio::PlayAt(int32_t id, const std::string& name, platform::Vector3 position, bool loop,
                                float fadein, float volume, int32_t insCount, float expire_) {
  return GetChannel(id)->PlayAt(name, position, loop, fadein, volume, insCount, expire_);
}

AudioInstance* SysAudio::PlayAtAsync(int32_t id, const std::string& name, platform::Vector3 position, bool loop,
                                     float fadein, float volume, int32_t insCount, float expire_) {
  return GetChannel(id)->PlayAtAsync(name, position, loop, fadein, volume, insCount, expire_);
}

AudioInstance* SysAudio::PlayAttach(int32_t id, const std::string& name, platform::Transform* parent, bool loop,
                                    float fadein, float volume, int32_t insCount, float expire_) {
  return GetChannel(id)->PlayAttach(name, parent, loop, fadein, volume, insCount, expire_);
}

AudioInstance* SysAudio::PlayAttachAsync(int32_t id, const std::string& name, platform::Transform* parent, bool loop,
                                         float fadein, float volume, int32_t insCount, float expire_) {
  return GetChannel(id)->PlayAttachAsync(name, parent, loop, fadein, volume, insCount, expire_);
}

// No channel id is needed, as the instance hands itself to the channel that owns it.
void SysAudio::DestroyAudio(AudioInstance* audio) {
  if (audio) audio->Destroy();
}

void SysAudio::PauseAllAudios() {
  for (auto& channel : channels) channel->PauseAllAudios();
}

void SysAudio::ResumeAllAudios() {
  for (auto& channel : channels) channel->ResumeAllAudios();
}

void SysAudio::DestroyAllAudios() {
  for (auto& channel : channels) channel->DestroyAllAudios();
  DestroyAllPools();
}

void SysAudio::DestroyAllPools() {
  for (auto& channel : channels) channel->DestroyAllPools();
}

}  // namespace crisp
