// Sound files as they arrive in bundles (WAV, FLAC, Ogg Vorbis and whatever else the sound
// library recognises). A sound is refused with a reason or decoded into whole frames within the
// length bound.
#include <string>

#include "fuzz/support/Fuzz.h"
#include "platform/assets/AssetDecode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto sound = crisp::platform::PrepareAsset("Sounds/clip.wav", std::string(crisp::fuzz::AsText(data, size)), &error);
  if (!sound) {
    FUZZ_CHECK(!error.empty(), "a refused sound without a reason");
    return 0;
  }
  FUZZ_CHECK(sound->kind == crisp::platform::AssetKind::Audio, "a sound path prepared as another kind");
  FUZZ_CHECK(sound->channels >= 1 && sound->channels <= 8 && sound->frequency > 0, "channels or rate out of bounds");
  FUZZ_CHECK(sound->samples.size() % static_cast<std::size_t>(sound->channels) == 0, "a partial frame");
  FUZZ_CHECK(static_cast<std::int64_t>(sound->samples.size()) <= crisp::platform::MaxAudioSamples, "longer than the bound");
  return 0;
}
