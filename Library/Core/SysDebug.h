#pragma once
// Debug shapes in the world for a number of frames or seconds: boxes and cylinders, drawn as debug
// lines (platform/debug) by the authoring build. The shipped build accepts every request and keeps
// nothing, so game logic that asks for shapes runs unchanged and pays nothing.
//
// A shape expires, when `frames` > 0, once the frames since its creation exceed `frames`;
// otherwise once the game time since its creation exceeds `seconds`. Live shapes are drawn at every
// late frame update. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "Library/Core/MonoSingleton.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace crisp {

class SysDebug : public MonoSingleton<SysDebug> {
 public:
  void DrawCube(platform::Vector3 position, platform::Quaternion rotation, platform::Vector3 size, std::int32_t frames,
                float seconds, platform::Color color);
  void DrawCylinder(platform::Vector3 position, platform::Quaternion rotation, float radius, float height,
                    std::int32_t frames, float seconds, platform::Color color);

  // Shapes still shown (always 0 in the shipped build).
  std::size_t liveShapes() const { return shapes.size(); }

  struct DebugShape {
    std::int32_t frames = -1;
    float seconds = -1;
    std::int32_t createFrame = 0;
    float createTime = 0;
    virtual ~DebugShape() = default;
    virtual void Draw() const = 0;
    bool Expired(std::int32_t frame, float time) const {
      return frames > 0 ? frame - createFrame > frames : time - createTime > seconds;
    }
  };

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Keep(std::unique_ptr<DebugShape> shape, std::int32_t frames, float seconds);
  std::vector<std::unique_ptr<DebugShape>> shapes;
};

void RegisterDebugTypes();

}  // namespace crisp
