/*
 * Approximates a circle by 360 segments, one per degree, each starting where the last one ended.
 * The public overloads choose plane and colour and leave the drawing to Circle; a colour that is
 * set is not restored afterwards.
 */
#include "Library/Kit/GizmosExtension.h"

#include "platform/debug/DebugLines.h"
#include "platform/math/Quaternion.h"

namespace crisp {

using platform::Color;
using platform::DebugLines;
using platform::Quaternion;
using platform::Vector3;

void GizmosExtension::Circle(Vector3 center, Vector3 normal, Vector3 forward, float radius) {
  Vector3 previous = center + (Quaternion::AngleAxis(0, normal) * forward) * radius;
  // Includes 360, so the last segment, from 359 to 360 degrees, closes the circle.
  for (int i = 1; i <= 360; ++i) {
    Vector3 next = center + (Quaternion::AngleAxis(static_cast<float>(i), normal) * forward) * radius;
    DebugLines::DrawLine(previous, next);
    previous = next;
  }
}

void GizmosExtension::DrawCircle(Vector3 center, float radius) {
  Circle(center, Vector3::up(), Vector3::forward(), radius);
}

void GizmosExtension::DrawCircle(Vector3 center, float radius, Color color) {
  DrawCircle(center, Vector3::up(), Vector3::forward(), radius, color);
}

void GizmosExtension::DrawCircle(Vector3 center, Vector3 normal, Vector3 forward, float radius, Color color) {
  DebugLines::SetColor(color);
  Circle(center, normal, forward, radius);
}

}  // namespace crisp
