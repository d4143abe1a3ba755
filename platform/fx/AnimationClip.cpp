/*
 * Turns a clip and a time into transform values: the time is first brought into the clip's range,
 * then each curve is evaluated there and replaces one axis of its target, leaving the other two as
 * they were.
 */
#include "platform/fx/AnimationClip.h"

#include <cmath>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace crisp::platform {
namespace {

int Axis(std::string_view property, std::string_view prefix) {
  // The two extra characters are the dot and the axis letter: "localScale.y" gives 1.
  if (property.size() != prefix.size() + 2 || !property.starts_with(prefix) || property[prefix.size()] != '.')
    return -1;
  const char c = property.back();
  return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
}

}  // namespace

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  if (!root) return;
  float t = time;
  // The second fmod brings negative times into range: length 2 and time -0.5 give -0.5 + 2 = 1.5.
  // Without a positive length the time is used as it is.
  if (length > 0)
    t = loop ? std::fmod(std::fmod(time, length) + length, length) : std::fmin(std::fmax(time, 0.0f), length);
  for (const AnimationClipCurve& c : curves) {
    Transform* target = c.path.empty() ? root->transform() : root->transform()->Find(c.path);
    if (!target) continue;
    const float value = c.curve.Evaluate(t);
    Vector3 v;
    if (int axis = Axis(c.property, "localPosition"); axis >= 0) {
      v = target->localPosition();
      v[axis] = value;
      target->SetLocalPosition(v);
    } else if (axis = Axis(c.property, "localScale"); axis >= 0) {
      v = target->localScale();
      v[axis] = value;
      target->SetLocalScale(v);
    } else if (axis = Axis(c.property, "localEulerAngles"); axis >= 0) {
      v = target->localEulerAngles();
      v[axis] = value;
      target->SetLocalEulerAngles(v);
    }
  }
}

}  // namespace crisp::platform
