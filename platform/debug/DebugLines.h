// Debug line drawing: lines in the current debug colour, recorded for the authoring build's
// viewer (and for tests). In the shipped build (CRISP_SHIPPED) nothing is recorded and the calls
// cost nothing beyond their arguments. Main thread.
#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

struct DebugLine {
  Vector3 from;
  Vector3 to;
  Color color;
};

class DebugLines {
 public:
  DebugLines() = delete;

  static Color color() { return color_; }
  static void SetColor(Color color) { color_ = color; }

  static void DrawLine(Vector3 from, Vector3 to) {
#if !defined(CRISP_SHIPPED)
    lines_.push_back({from, to, color_});
#else
    (void)from;
    (void)to;
#endif
  }

  // The lines drawn since the last Clear; valid until the next draw or Clear.
  static const std::vector<DebugLine>& Lines() { return lines_; }
  // The viewer takes the lines of a frame and clears them.
  static void Clear() { lines_.clear(); }

 private:
  static inline Color color_ = Color::white();
  static inline std::vector<DebugLine> lines_;
};

}  // namespace crisp::platform
