// The process's sound output, shared by every AudioSource and AudioListener.
//
// Opened on first use (the first source that plays): OpenAL Soft on the default device, or on the
// device named by SetPreferredDevice. When no device can be opened (a machine without sound, a CI
// runner) or output is switched off, one log line says so and the device is silent: every call
// is accepted and nothing is heard. Sources keep their own play positions with frame time either
// way (AudioSource.h), so game logic behaves the same with and without sound.
//
// The device stays open for the process; Close() shuts it (a file-writing backend completes its
// file then) and the next use opens it again. Voices of a closed device are stale: holders compare
// generation() and make new ones. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

class AudioClip;
class OpenALOutput;

class AudioDevice {
 public:
  // The open device, opened now when it is not.
  static AudioDevice& Shared();
  // The open device, or null; never opens one.
  static AudioDevice* Current();
  // Shuts the open device, if any.
  static void Close();
  // The device to open next time (empty: the system's default).
  static void SetPreferredDevice(std::string name);
  // True: the next opening does not try the hardware and gives a silent device.
  static void SetOutputDisabled(bool disabled);

  ~AudioDevice();

  // No output: sounds play silently.
  bool silent() const { return output_ == nullptr; }
  // What plays the sound ("" when silent).
  std::string deviceName() const;
  // Changes each time a device is opened.
  std::uint64_t generation() const { return generation_; }

  // Voices: 0 is "none" and is accepted (and ignored) by every call, as on the silent device.
  std::uint32_t CreateVoice();
  void DestroyVoice(std::uint32_t voice);
  void SetVoiceClip(std::uint32_t voice, const AudioClip* clip);
  void SetVoiceLooping(std::uint32_t voice, bool loop);
  void SetVoiceGain(std::uint32_t voice, float gain);
  void SetVoicePlacement(std::uint32_t voice, bool spatial, Vector3 worldPosition);
  void SetVoiceOffset(std::uint32_t voice, float seconds);
  void PlayVoice(std::uint32_t voice);
  void PauseVoice(std::uint32_t voice);
  void StopVoice(std::uint32_t voice);
  void SetListener(Vector3 position, Quaternion rotation);

 private:
  AudioDevice() = default;

  std::unique_ptr<OpenALOutput> output_;
  std::uint64_t generation_ = 0;
};

}  // namespace crisp::platform
