/*
 * Turns requests for boxes and cylinders into stored shape objects and redraws them as lines until
 * they expire. Each request fills in a shape and passes it to Keep, which stamps it with the
 * current frame and time and takes ownership. LateUpdate then removes what has expired and draws
 * the rest. When CRISP_SHIPPED is defined, the requests compile to nothing, the list stays empty
 * and LateUpdate returns at once.
 */
#include "Library/Core/SysDebug.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Library/Core/ServiceDeclarations.h"
#include "platform/core/Time.h"
#include "platform/debug/DebugLines.h"

namespace crisp {

using platform::Color;
using platform::DebugLines;
using platform::Quaternion;
using platform::Vector3;

namespace {

// A box centred on `position`; `size` holds full edge lengths, hence the halves below.
struct DebugCube final : SysDebug::DebugShape {
  Vector3 position, size;
  Quaternion rotation;
  Color color;
  void Draw() const override {
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of the index choose the side on x, y and z. Corner 5 (binary 101) of a 2 x
      // 4 x 6 box is (1, -2, 3) before rotation.
      const Vector3 local{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z};
      corner[i] = position + rotation * local;
    }
    DebugLines::SetColor(color);
    // The twelve edges join corners that differ in one axis bit.
    for (int i = 0; i < 8; ++i) {
      for (int bit = 1; bit < 8; bit <<= 1) {
        // Drawing only from the corner whose bit is clear gives each edge once: 12 lines instead
        // of 24.
        if (!(i & bit)) DebugLines::DrawLine(corner[i], corner[i | bit]);
      }
    }
  }
};

// Centred on `position`, with its axis along local y; `height` is the full height.
struct DebugCylinder final : SysDebug::DebugShape {
  Vector3 position;
  Quaternion rotation;
  float radius = 0, height = 0;
  Color color;
  void Draw() const override {
    constexpr int segments = 16;
    DebugLines::SetColor(color);
    // Point i of 16 around the rim at height y: i = 4 is a quarter turn, local (0, y, radius).
    // Index 16 is a full turn and meets point 0, which closes the circle in the loop below.
    auto rim = [&](int i, float y) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
      return position + rotation * Vector3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    const float half = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
      DebugLines::DrawLine(rim(i, -half), rim(i + 1, -half));
      DebugLines::DrawLine(rim(i, half), rim(i + 1, half));
      // Uprights at i = 0, 4, 8 and 12 only.
      if (i % (segments / 4) == 0) DebugLines::DrawLine(rim(i, -half), rim(i, half));
    }
  }
};

}  // namespace

void SysDebug::Awake() { gameObject()->SetHideFlags(platform::HideFlags::None); }

// Takes ownership and stamps the start of the shape's life. With `frames` 3 and creation at frame
// 100, the shape is drawn up to frame 103 and removed at 104.
void SysDebug::Keep(std::unique_ptr<DebugShape> shape, std::int32_t frames, float seconds) {
  shape->frames = frames;
  shape->seconds = seconds;
  shape->createFrame = platform::Time::frameCount();
  shape->createTime = platform::Time::time();
  shapes.push_back(std::move(shape));
}

void SysDebug::DrawCube(Vector3 position, Quaternion rotation, Vector3 size, std::int32_t frames, float seconds,
                        Color color) {
#if defined(CRISP_SHIPPED)
  (void)position, (void)rotation, (void)size, (void)frames, (void)seconds, (void)color;
#else
  auto cube = std::make_unique<DebugCube>();
  cube->position = position;
  cube->rotation = rotation;
  cube->size = size;
  cube->color = color;
  Keep(std::move(cube), frames, seconds);
#endif
}

void SysDebug::DrawCylinder(Vector3 position, Quaternion rotation, float radius, float height, std::int32_t frames,
                            float seconds, Color color) {
#if defined(CRISP_SHIPPED)
  (void)position, (void)rotation, (void)radius, (void)height, (void)frames, (void)seconds, (void)color;
#else
  auto cylinder = std::make_unique<DebugCylinder>();
  cylinder->position = position;
  cylinder->rotation = rotation;
  cylinder->radius = radius;
  cylinder->height = height;
  cylinder->color = color;
  Keep(std::move(cylinder), frames, seconds);
#endif
}

void SysDebug::LateUpdate() {
  if (shapes.empty()) return;
  // Frame and time are read once so that all shapes are judged against the same moment. Expired
  // ones go before drawing and are not shown one last time.
  const std::int32_t frame = platform::Time::frameCount();
  const float time = platform::Time::time();
  std::erase_if(shapes, [&](const auto& shape) { return shape->Expired(frame, time); });
  for (const auto& shape : shapes) shape->Draw();
}

void RegisterDebugTypes() {
  // Makes repeated calls harmless: the service is reflected only once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  ReflectService<SysDebug>("SysDebug");
}

}  // namespace crisp
