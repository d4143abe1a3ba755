// SysAudio: the sound service. Owns a fixed set of numbered channels (AudioChannel.h): channel 0
// plays one sound at a time (music), channels 1 to `channelCount` play any number. Sounds are
// AudioInstances addressed by the asset path of their clip, loaded through SysAsset at once or in
// the background, pooled per path on their channel and destroyed once unused for long enough.
//
//   SysAudio* audio = SysAudio::Instance();
//   audio->Play(0, "Assets/Content/Audio/Theme.ogg", true, 2.0f, 1.0f, 0);    // music, 2 s fade-in
//   audio->PlayAt(1, "Assets/Content/Audio/Hit.wav", position, false, 0, 1, 3); // at most 3 at once
//
// A service (MonoSingleton, cloned from the packaged template "Core/SysAudio", which carries
// `channelCount` and `expire`). Its frame update advances every channel with the unscaled frame
// delta. Channel ids outside the channel list are a caller's bug. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Library/Audio/AudioChannel.h"
#include "Library/Audio/AudioInstance.h"
#include "Library/Core/MonoSingleton.h"
#include "platform/math/Vector3.h"

namespace crisp {

class SysAudio : public MonoSingleton<SysAudio> {
 public:
  SysAudio() = default;
  ~SysAudio() override;

  // Number of general channels after channel 0, 1 to 5 (a setting of the service's template).
  int32_t channelCount = 2;
  // Channel id = index.
  std::vector<std::unique_ptr<AudioChannel>> channels;
  // How long a pooled instance stays after its own keep time, -1 to 60 seconds (a setting of the
  // service's template); negative: pooled instances stay for ever.
  float expire = 30;

  AudioChannel* GetChannel(int32_t id) const;

  AudioInstance* Play(int32_t id, const std::string& name, bool loop, float fadein, float volume, int32_t insCount,
                      float expire_ = 0);
  AudioInstance* PlayAsync(int32_t id, const std::string& name, bool loop, float fadein, float volume, int32_t insCount,
                           float expire_ = 0);
  AudioInstance* PlayAt(int32_t id, const std::string& name, platform::Vector3 position, bool loop, float fadein,
                        float volume, int32_t insCount, float expire_ = 0);
  AudioInstance* PlayAtAsync(int32_t id, const std::string& name, platform::Vector3 position, bool loop, float fadein,
                             float volume, int32_t insCount, float expire_ = 0);
  AudioInstance* PlayAttach(int32_t id, const std::string& name, platform::Transform* parent, bool loop, float fadein,
                            float volume, int32_t insCount, float expire_ = 0);
  AudioInstance* PlayAttachAsync(int32_t id, const std::string& name, platform::Transform* parent, bool loop,
                                 float fadein, float volume, int32_t insCount, float expire_ = 0);

  // Ends the play of `audio` (ignored when none is given).
  void DestroyAudio(AudioInstance* audio);
  void PauseAllAudios();
  void ResumeAllAudios();
  void DestroyAllAudios();
  void DestroyAllPools();

  // Every channel's update with `deltaTime` (the frame update passes the unscaled frame delta).
  void FrameUpdate(float deltaTime);

  static constexpr int32_t MinChannelCount = 1;
  static constexpr int32_t MaxChannelCount = 5;
  static constexpr float MinExpire = -1;
  static constexpr float MaxExpire = 60;

 protected:
  // Makes the channels: 0 with a limit of one sound, then `channelCount` without limit.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

// Registers SysAudio (with its template settings) and the audio components; harmless to call
// again.
void RegisterAudioServiceTypes();

}  // namespace crisp
