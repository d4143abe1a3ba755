// An animation clip: curves that drive transform values of an object and its descendants.
//
// Each curve names its target by a path below the animated object ("" is the object itself,
// "Arm/Hand" a descendant) and a property: "localPosition.x|y|z", "localScale.x|y|z" or
// "localEulerAngles.x|y|z". A looping clip repeats after `length` seconds; a clip that does not
// loop holds its last values. Clips are records: they sit inline in the components that play them.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace crisp::platform {

class GameObject;

struct AnimationClipCurve {
  std::string path;
  std::string property;
  AnimationCurve curve;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = true;
  std::vector<AnimationClipCurve> curves;

  // Writes every curve's value at `time` into its target under `root`; unknown targets and
  // properties are skipped.
  void SampleAnimation(GameObject* root, float time) const;
};

}  // namespace crisp::platform
