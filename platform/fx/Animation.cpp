/*
 * Drives clips over time: waking builds one state per entry of `clips`, and each frame moves the
 * enabled states on and samples their clips into the object's transforms. States hold pointers
 * into `clips`, so that vector must not be resized or reordered once the component is awake. Where
 * two enabled states drive the same value, the later one in clip order wins.
 */
#include "platform/fx/Animation.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace crisp::platform {

void AnimationState::SetTime(float value) {
  time_ = value;
  clip_->SampleAnimation(owner_->gameObject(), time_);
}

void Animation::Awake() {
  states_.clear();
  states_.reserve(clips.size());
  for (const AnimationClip& clip : clips) states_.push_back(AnimationState(this, &clip));
  if (playAutomatically && !states_.empty()) {
    states_.front().enabled_ = true;
    states_.front().SetTime(0);
  }
}

void Animation::Update() {
  const float dt = Time::deltaTime();
  for (AnimationState& state : states_) {
    if (!state.enabled_) continue;
    state.time_ += dt * state.speed_;
    state.clip_->SampleAnimation(gameObject(), state.time_);
    // Checked after sampling, so a clip that does not loop writes its end pose before it stops:
    // with length 1, a time of 1.02 is sampled as 1.
    if (!state.clip_->loop && state.time_ >= state.clip_->length) state.enabled_ = false;
  }
}

AnimationState* Animation::GetState(std::string_view name) {
  auto it = std::find_if(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.name() == name; });
  return it == states_.end() ? nullptr : &*it;
}

bool Animation::Play(std::string_view name) {
  AnimationState* state = GetState(name);
  if (!state) return false;
  for (AnimationState& s : states_) s.enabled_ = false;
  state->enabled_ = true;
  state->SetTime(0);
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) s.enabled_ = false;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled(); });
}

}  // namespace crisp::platform
