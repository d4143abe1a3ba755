// AnimationCurve: a keyframed curve of float values over float time.
//
// Between two keys the curve is the cubic Hermite segment through their values with the first key's
// out tangent and the second key's in tangent (slopes in value per unit of time); an infinite
// tangent on either side makes the segment a step that holds the first key's value. Before the first
// key and after the last the curve is clamped to that key's value. A curve without keys evaluates
// to 0.
//
// Plain value type, no shared state; Evaluate allocates nothing and may run on any thread that
// does not modify the same curve at the same time.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace crisp::platform {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  Keyframe() = default;
  Keyframe(float time_, float value_) : time(time_), value(value_) {}
  Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  // The default curve: linear from (0, 0) to (1, 1).
  AnimationCurve();
  // Keys in any order; they are kept sorted by time (keys of equal time keep their given order).
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Smooth start and end (zero tangents) from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A constant curve at `value` (one key at time 0).
  static AnimationCurve Constant(float value);

  float Evaluate(float time) const;

  // Inserts a key at its place by time; returns its index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Removes the key at `index`; does nothing for an index out of range.
  void RemoveKey(int index);

  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  void set_keys(std::vector<Keyframe> keys);

  // Time of the last key; 0 for a curve without keys.
  float LastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  bool operator==(const AnimationCurve&) const = default;

  // Keys read from a template or a JSON record may come in any order.
  void OnAfterDeserialize();

 private:
  friend void RegisterAnimTypes();
  std::vector<Keyframe> keys_;
};

}  // namespace crisp::platform
