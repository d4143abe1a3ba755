// The sound output on OpenAL Soft: one OpenAL source per voice, one buffer per clip shared by the
// voices that play it. Distance attenuation is computed by the caller (AudioSource) and sent as a
// plain gain, so the silent device and this one agree on every level; OpenAL only pans by
// direction. Positions arrive in the engine's left-handed coordinates (z forward) and are turned
// into OpenAL's right-handed ones here.
//
// Made and owned by AudioDevice; main thread only (OpenAL mixes on a thread of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/WeakRef.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

class AudioClip;

class OpenALOutput {
 public:
  // The device named `deviceName` (empty: the default device) with a context; null, with the
  // reason in `error`, when either cannot be made.
  static std::unique_ptr<OpenALOutput> Open(const std::string& deviceName, std::string* error);
  ~OpenALOutput();
  OpenALOutput(const OpenALOutput&) = delete;
  OpenALOutput& operator=(const OpenALOutput&) = delete;

  const std::string& deviceName() const { return deviceName_; }

  // 0 when the device has no source left (the voice then stays silent).
  std::uint32_t CreateVoice();
  void DestroyVoice(std::uint32_t voice);
  // Null detaches the clip. The voice must be stopped first (AudioSource does).
  void SetClip(std::uint32_t voice, const AudioClip* clip);
  void SetLooping(std::uint32_t voice, bool loop);
  void SetGain(std::uint32_t voice, float gain);
  // Spatial voices sit at `worldPosition`; others play at the listener, unpanned.
  void SetPlacement(std::uint32_t voice, bool spatial, Vector3 worldPosition);
  void SetOffset(std::uint32_t voice, float seconds);
  void Play(std::uint32_t voice);
  void Pause(std::uint32_t voice);
  void Stop(std::uint32_t voice);
  void SetListener(Vector3 position, Quaternion rotation);

 private:
  struct ClipBuffer {
    std::uint32_t buffer = 0;
    int users = 0;
  };
  struct Voice {
    std::int64_t clipId = 0;  // instance id of the attached clip, 0 for none
  };

  OpenALOutput() = default;
  std::uint32_t AcquireBuffer(const AudioClip& clip);
  void ReleaseBuffer(std::int64_t clipId);

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  std::string deviceName_;
  bool directChannels_ = false;  // AL_SOFT_direct_channels
  bool warnedNoSources_ = false;
  std::unordered_map<std::uint32_t, Voice> voices_;
  std::unordered_map<std::int64_t, ClipBuffer> buffers_;
};

}  // namespace crisp::platform
