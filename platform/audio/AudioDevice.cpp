/*
 * Keeps one process-wide audio device and forwards voice calls to its OpenAL output. Shared opens
 * the device on demand from the stored settings, Current only looks at it, and Close drops it so
 * that the next Shared builds another. A device without an output is still a valid object:
 * CreateVoice then hands out 0 and the forwarding methods do nothing, so callers need no separate
 * path for silence.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/OpenALOutput.h"
#include "platform/log/Debug.h"

namespace crisp::platform {
namespace {

struct DeviceState {
  std::unique_ptr<AudioDevice> open;
  std::string preferredDevice;
  bool outputDisabled = false;
  // Survives Close, so each opened device gets a new number. The first is 1, which leaves 0
  // matching no opened device.
  std::uint64_t openings = 0;
};

// Never destroyed: OpenAL tears itself down at exit, after which closing our device would touch
// freed state. Close() is the orderly way out.
DeviceState& State() {
  static auto* state = new DeviceState();
  return *state;
}

}  // namespace

AudioDevice& AudioDevice::Shared() {
  DeviceState& state = State();
  if (state.open) return *state.open;
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  device->generation_ = ++state.openings;
  if (state.outputDisabled) {
    Debug::Log("Audio: sound output is switched off; sounds play silently");
  } else {
    std::string error;
    device->output_ = OpenALOutput::Open(state.preferredDevice, &error);
    if (device->output_) {
      Debug::Log("Audio: playing on '" + device->output_->deviceName() + "'");
    } else {
      Debug::LogWarning("Audio: no sound output could be opened (" + error + "); sounds play silently");
    }
  }
  // Stored even when no output could be opened, so the hardware is not tried, nor the warning
  // logged, again until after a Close.
  state.open = std::move(device);
  return *state.open;
}

AudioDevice* AudioDevice::Current() { return State().open.get(); }

void AudioDevice::Close() { State().open.reset(); }

// Read only when Shared opens a device; one that is already open keeps its output.
void AudioDevice::SetPreferredDevice(std::string name) { State().preferredDevice = std::move(name); }

void AudioDevice::SetOutputDisabled(bool disabled) { State().outputDisabled = disabled; }

// Defined here because destroying the unique_ptr needs the complete OpenALOutput type, which the
// header only forward-declares.
AudioDevice::~AudioDevice() = default;

std::string AudioDevice::deviceName() const { return output_ ? output_->deviceName() : std::string(); }

std::uint32_t AudioDevice::CreateVoice() { return output_ ? output_->CreateVoice() : 0; }

void AudioDevice::DestroyVoice(std::uint32_t voice) {
  if (output_ && voice) output_->DestroyVoice(voice);
}
void AudioDevice::SetVoiceClip(std::uint32_t voice, const AudioClip* clip) {
  if (output_ && voice) output_->SetClip(voice, clip);
}
void AudioDevice::SetVoiceLooping(std::uint32_t voice, bool loop) {
  if (output_ && voice) output_->SetLooping(voice, loop);
}
void AudioDevice::SetVoiceGain(std::uint32_t voice, float gain) {
  if (output_ && voice) output_->SetGain(voice, gain);
}
void AudioDevice::SetVoicePlacement(std::uint32_t voice, bool spatial, Vector3 worldPosition) {
  if (output_ && voice) output_->SetPlacement(voice, spatial, worldPosition);
}
void AudioDevice::SetVoiceOffset(std::uint32_t voice, float seconds) {
  if (output_ && voice) output_->SetOffset(voice, seconds);
}
void AudioDevice::PlayVoice(std::uint32_t voice) {
  if (output_ && voice) output_->Play(voice);
}
void AudioDevice::PauseVoice(std::uint32_t voice) {
  if (output_ && voice) output_->Pause(voice);
}
void AudioDevice::StopVoice(std::uint32_t voice) {
  if (output_ && voice) output_->Stop(voice);
}
void AudioDevice::SetListener(Vector3 position, Quaternion rotation) {
  if (output_) output_->SetListener(position, rotation);
}

}  // namespace crisp::platform
