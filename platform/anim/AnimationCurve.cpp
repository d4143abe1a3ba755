/*
 * Stores keys sorted by time and interpolates between neighbours. The constructors and factories
 * all end in set_keys, which sorts, and AddKey inserts in place, because Evaluate finds its
 * segment by binary search and takes the first and last keys as the curve's ends.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace crisp::platform {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve() : AnimationCurve(Linear(0, 0, 1, 1)) {}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
  keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero below; one key remains and valueEnd is dropped, so Linear(2,
  // 5, 2, 9) is 5 everywhere.
  if (timeStart == timeEnd) return AnimationCurve(std::vector<Keyframe>{Keyframe(timeStart, valueStart)});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve(
      std::vector<Keyframe>{Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve(std::vector<Keyframe>{Keyframe(timeStart, valueStart)});
  return AnimationCurve(std::vector<Keyframe>{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float value) {
  return AnimationCurve(std::vector<Keyframe>{Keyframe(0, value)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // upper_bound places the key after those of equal time: adding time 1 to 0, 1, 1, 2 returns 3.
  const auto index = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey) - keys_.begin();
  keys_.insert(keys_.begin() + index, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;

  // The segment [k0, k1] with k0.time <= time < k1.time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  // An infinite tangent times a zero weight would give NaN, as h10 is 0 at s = 0.
  if (dt <= 0.0f || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  // s runs from 0 to 1 across the segment, so the tangents, slopes per unit of time, are scaled by
  // dt. EaseInOut(0, 0, 2, 10) at 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace crisp::platform
