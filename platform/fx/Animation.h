// Legacy animation: a component holding clips, each played through a state with its own time and
// speed. Every enabled state advances by the scaled delta × its speed in the frame update and
// writes its clip's values; setting a state's time takes effect at once.
//
// In documents: { "type": "Animation", "fields": { "clips": [ {"name": "Spin", "length": 1,
//   "curves": [ {"path": "", "property": "localEulerAngles.z", "curve": {"keys": [...]}} ]} ] } }
// With `playAutomatically` the first clip plays from the start. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/fx/AnimationClip.h"

namespace crisp::platform {

class Animation;

class AnimationState {
 public:
  const std::string& name() const { return clip_->name; }
  const AnimationClip& clip() const { return *clip_; }
  float time() const { return time_; }
  void SetTime(float value);
  float speed() const { return speed_; }
  void SetSpeed(float value) { speed_ = value; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  float length() const { return clip_->length; }

 private:
  friend class Animation;
  AnimationState(Animation* owner, const AnimationClip* clip) : owner_(owner), clip_(clip) {}
  Animation* owner_;
  const AnimationClip* clip_;
  float time_ = 0;
  float speed_ = 1;
  bool enabled_ = false;
};

class Animation : public MonoBehaviour {
 public:
  std::vector<AnimationClip> clips;
  bool playAutomatically = true;

  // The states, one per clip in order (made when the component wakes).
  std::vector<AnimationState>& states() { return states_; }
  AnimationState* GetState(std::string_view name);
  // Plays one clip from the start (others stop); false when there is no such clip.
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<AnimationState> states_;
};

}  // namespace crisp::platform
