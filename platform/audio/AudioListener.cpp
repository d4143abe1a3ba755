/*
 * Tracks the enabled listeners and passes the pose of the longest-enabled one to the audio device.
 * OnEnable and OnDisable maintain a shared list, and Current picks its front. LateUpdate and the
 * hearing getters both go through Current, so they agree on the listener.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/WeakRef.h"

namespace crisp::platform {
namespace {

// Enabled listeners in the order they were enabled.
std::vector<WeakRef<AudioListener>>& Enabled() {
  static auto* list = new std::vector<WeakRef<AudioListener>>();  // never destroyed
  return *list;
}

}  // namespace

AudioListener* AudioListener::Current() {
  auto& list = Enabled();
  // Destroyed listeners drop out first, so the front taken next is alive.
  std::erase_if(list, [](const WeakRef<AudioListener>& ref) { return ref.get() == nullptr; });
  return list.empty() ? nullptr : list.front().get();
}

Vector3 AudioListener::HearingPosition() {
  const AudioListener* listener = Current();
  return listener ? listener->transform()->position() : Vector3::zero();
}

Quaternion AudioListener::HearingRotation() {
  const AudioListener* listener = Current();
  return listener ? listener->transform()->rotation() : Quaternion::identity();
}

void AudioListener::OnEnable() { Enabled().push_back(this); }

void AudioListener::OnDisable() {
  auto& list = Enabled();
  std::erase_if(list, [this](const WeakRef<AudioListener>& ref) { return ref == WeakRef<AudioListener>(this); });
}

void AudioListener::LateUpdate() {
  // Otherwise listeners further back would overwrite the pose in use.
  if (Current() != this) return;
  // Current rather than Shared, so a listener alone does not open the sound output.
  if (AudioDevice* device = AudioDevice::Current())
    device->SetListener(transform()->position(), transform()->rotation());
}

}  // namespace crisp::platform
