// Sine-tone clips made in memory for the audio tests, adopted by the engine.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/assets/AssetKinds.h"
#include "platform/core/Object.h"

namespace crisp::testing {

inline platform::AudioClip* MakeTone(double hertz, double seconds, float amplitude = 0.4f, int rate = 48000) {
  std::vector<float> samples(std::size_t(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * hertz * double(i) / rate));
  return platform::Object::Adopt(std::make_unique<platform::AudioClip>(std::move(samples), 1, rate, "Tone"));
}

}  // namespace crisp::testing
