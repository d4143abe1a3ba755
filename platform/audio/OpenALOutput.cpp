/*
 * Carries out voice commands as OpenAL calls on one device and context. A voice id is the OpenAL
 * source name and the key in voices_; commands for an id that is not there do nothing. buffers_
 * counts, per clip instance id, the voices that have the clip attached: SetClip takes and gives
 * back these counts, DestroyVoice gives back the one still held, and the buffer goes when its
 * count reaches 0. Open is the way to get an instance, so a context is current before any voice
 * exists.
 */
#include "platform/audio/OpenALOutput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/assets/AssetKinds.h"
#include "platform/log/Debug.h"

namespace crisp::platform {
namespace {

// The header keeps both handles as void*, so including it does not pull in the OpenAL headers.
ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// OpenAL is right-handed with -z forward; the engine is left-handed with +z forward.
Vector3 ToAL(Vector3 v) { return {v.x, v.y, -v.z}; }

// Clamping first makes loud samples saturate instead of overflowing the 16-bit range: 1.5 becomes
// 32767 and -2 becomes -32767.
ALshort ToPcm16(float sample) {
  const float clamped = std::clamp(sample, -1.0f, 1.0f);
  return static_cast<ALshort>(std::lrint(clamped * 32767.0f));
}

// Mono and stereo clips go to OpenAL as they are; clips of more channels are folded to mono,
// which every device can play and position.
std::vector<ALshort> PcmOf(const AudioClip& clip, ALenum& format) {
  const std::vector<float>& data = clip.data();
  // A channel count of 0 or less is treated as mono.
  const int channels = std::max(clip.channels(), 1);
  std::vector<ALshort> pcm;
  if (channels <= 2) {
    format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    pcm.reserve(data.size());
    for (float s : data) pcm.push_back(ToPcm16(s));
    return pcm;
  }
  format = AL_FORMAT_MONO16;
  // The integer division drops an incomplete last frame: 13 samples in 6 channels give 2 frames,
  // and the last sample is not read.
  const std::size_t frames = data.size() / std::size_t(channels);
  pcm.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += data[f * std::size_t(channels) + std::size_t(c)];
    // The average keeps the fold within the range of its inputs: six channels at 0.5 sum to 3 and
    // come out as 0.5 rather than clipped.
    pcm.push_back(ToPcm16(sum / float(channels)));
  }
  return pcm;
}

}  // namespace

std::unique_ptr<OpenALOutput> OpenALOutput::Open(const std::string& deviceName, std::string* error) {
  // A null name asks OpenAL for its default device.
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    if (error)
      *error = deviceName.empty() ? "the default device did not open" : "the device '" + deviceName + "' did not open";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    // The context goes before the device, because OpenAL does not close a device that still has
    // contexts.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (error) *error = "no playback context could be made on the device";
    return nullptr;
  }
  // From here on the destructor releases the device and context. The constructor is private, which
  // rules out make_unique.
  std::unique_ptr<OpenALOutput> output(new OpenALOutput());
  output->device_ = device;
  output->context_ = context;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  output->deviceName_ = name ? name : deviceName;
  // Extension queries and the distance model belong to the current context, so both come after it
  // has been made current.
  output->directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
  alDistanceModel(AL_NONE);  // the sources send their attenuated gain
  return output;
}

OpenALOutput::~OpenALOutput() {
  // Sources go first, since OpenAL refuses to delete a buffer that is still attached to one. The
  // context is then made non-current before it is destroyed, and the device closes last.
  for (const auto& [id, voice] : voices_) {
    ALuint source = id;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
  }
  for (const auto& [clipId, clipBuffer] : buffers_) {
    ALuint buffer = clipBuffer.buffer;
    alDeleteBuffers(1, &buffer);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(AsContext(context_));
  alcCloseDevice(AsDevice(device_));
}

std::uint32_t OpenALOutput::CreateVoice() {
  // Clears an error left by an earlier call, so the check below sees only the result of
  // alGenSources.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    // Warns once per output, not for each sound that finds no source.
    if (!warnedNoSources_) {
      warnedNoSources_ = true;
      Debug::LogWarning("Audio: the output device has no free voice left; further sounds play silently");
    }
    return 0;
  }
  voices_[source] = Voice{};
  return source;
}

void OpenALOutput::DestroyVoice(std::uint32_t voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  ALuint source = voice;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  // Copied out because erasing the entry invalidates the iterator. The buffer is given back only
  // after the source that used it is deleted.
  const std::int64_t clipId = it->second.clipId;
  voices_.erase(it);
  if (clipId != 0) ReleaseBuffer(clipId);
}

std::uint32_t OpenALOutput::AcquireBuffer(const AudioClip& clip) {
  // The lookup creates an entry with 0 users for a new clip. The first user converts and uploads
  // the samples; later ones only raise the count and share the buffer.
  ClipBuffer& entry = buffers_[clip.GetInstanceID()];
  if (entry.users++ > 0) return entry.buffer;
  ALenum format = AL_FORMAT_MONO16;
  const std::vector<ALshort> pcm = PcmOf(clip, format);
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // A clip without samples still gets a (one-frame, silent) buffer, so the voice behaves alike.
  const ALshort silence[2] = {0, 0};
  // A sample rate of 0 or less takes the silent path too, as OpenAL needs a positive one. The size
  // is in bytes: one silent frame is 2 for mono and 4 for stereo.
  const bool empty = pcm.empty() || clip.frequency() <= 0;
  alBufferData(buffer, format, empty ? silence : pcm.data(),
               ALsizei((empty ? (format == AL_FORMAT_STEREO16 ? 2 : 1) : pcm.size()) * sizeof(ALshort)),
               empty ? 44100 : clip.frequency());
  if (alGetError() != AL_NO_ERROR)
    Debug::LogWarning("Audio: the clip " + clip.Describe() + " could not be handed to the device");
  entry.buffer = buffer;
  return buffer;
}

// Gives back one use: going from 2 users to 1 keeps the buffer, from 1 to 0 deletes it. The caller
// must already have detached it from its source.
void OpenALOutput::ReleaseBuffer(std::int64_t clipId) {
  auto it = buffers_.find(clipId);
  if (it == buffers_.end() || --it->second.users > 0) return;
  ALuint buffer = it->second.buffer;
  alDeleteBuffers(1, &buffer);
  buffers_.erase(it);
}

void OpenALOutput::SetClip(std::uint32_t voice, const AudioClip* clip) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  const std::int64_t newId = clip ? clip->GetInstanceID() : 0;
  // Setting the clip that is already attached changes nothing and does not interrupt the voice.
  if (it->second.clipId == newId) return;
  ALuint source = voice;
  // OpenAL rejects a buffer change on a playing or paused source.
  alSourceStop(source);
  // The new buffer first: when both are the same clip's, its count never touches 0.
  const ALuint buffer = clip ? AcquireBuffer(*clip) : 0;
  alSourcei(source, AL_BUFFER, ALint(buffer));
  // Only now is the old buffer off this source and free to be deleted if this was its last user.
  if (it->second.clipId != 0) ReleaseBuffer(it->second.clipId);
  it->second.clipId = newId;
}

void OpenALOutput::SetLooping(std::uint32_t voice, bool loop) {
  if (voices_.count(voice)) alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALOutput::SetGain(std::uint32_t voice, float gain) {
  // OpenAL rejects a negative gain, so it is raised to 0.
  if (voices_.count(voice)) alSourcef(voice, AL_GAIN, std::max(gain, 0.0f));
}

void OpenALOutput::SetPlacement(std::uint32_t voice, bool spatial, Vector3 worldPosition) {
  if (!voices_.count(voice)) return;
  // A plain voice gets position zero relative to the listener, so it stays with the listener
  // wherever that moves.
  const Vector3 p = spatial ? ToAL(worldPosition) : Vector3::zero();
  alSourcei(voice, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
  // Direct channels send a plain clip's channels straight to the matching speakers, without
  // virtual positioning. The property exists only with the extension.
  if (directChannels_) alSourcei(voice, AL_DIRECT_CHANNELS_SOFT, spatial ? AL_FALSE : AL_TRUE);
}

void OpenALOutput::SetOffset(std::uint32_t voice, float seconds) {
  if (voices_.count(voice)) alSourcef(voice, AL_SEC_OFFSET, std::max(seconds, 0.0f));
}

void OpenALOutput::Play(std::uint32_t voice) {
  if (voices_.count(voice)) alSourcePlay(voice);
}

void OpenALOutput::Pause(std::uint32_t voice) {
  if (voices_.count(voice)) alSourcePause(voice);
}

void OpenALOutput::Stop(std::uint32_t voice) {
  if (voices_.count(voice)) alSourceStop(voice);
}

void OpenALOutput::SetListener(Vector3 position, Quaternion rotation) {
  const Vector3 p = ToAL(position);
  // The axes are rotated in engine space and mirrored afterwards. Without rotation, forward (0, 0,
  // 1) becomes (0, 0, -1) and up stays (0, 1, 0), which is OpenAL's default orientation.
  const Vector3 at = ToAL(rotation * Vector3::forward());
  const Vector3 up = ToAL(rotation * Vector3::up());
  const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace crisp::platform
