#include "Library/Core/SysDebug.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "platform/debug/DebugLines.h"

namespace crisp {
namespace {

using platform::Color;
using platform::DebugLines;
using platform::Quaternion;
using platform::Vector3;

class SysDebugTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterDebugTypes();
    DebugLines::Clear();
  }
  // Lines drawn by the next frame.
  std::size_t LinesOfNextFrame() {
    DebugLines::Clear();
    StepFrame(0.1);
    return DebugLines::Lines().size();
  }
};

#if !defined(CRISP_SHIPPED)
TEST_F(SysDebugTest, ShapesLiveForTheirFramesOrSecondsAndDrawAsLines) {
  SysDebug* debug = SysDebug::Instance();
  EXPECT_EQ(debug->gameObject()->hideFlags(), platform::HideFlags::None);
  debug->DrawCube(Vector3{1, 2, 3}, Quaternion::identity(), Vector3{2, 2, 2}, 2, -1, Color::red());
  debug->DrawCylinder(Vector3{}, Quaternion::identity(), 1, 2, -1, 0.25f, Color::green());
  EXPECT_EQ(LinesOfNextFrame(), 12u + 36u);  // a cube's 12 edges, a cylinder's two rims and 4 sides
  EXPECT_EQ(DebugLines::Lines()[0].color, Color::red());
  EXPECT_EQ(LinesOfNextFrame(), 48u);
  // Two frames after creation the cube still shows (it expires once more than 2 have passed);
  // 0.3 s after creation the cylinder's 0.25 s are over.
  EXPECT_EQ(LinesOfNextFrame(), 12u);
  EXPECT_EQ(LinesOfNextFrame(), 0u);
  EXPECT_EQ(debug->liveShapes(), 0u);
}

TEST_F(SysDebugTest, ACubesCornersFollowItsPlacement) {
  SysDebug::Instance()->DrawCube(Vector3{10, 0, 0}, Quaternion::Euler(0, 90, 0), Vector3{2, 4, 6}, 1, -1, Color::white());
  LinesOfNextFrame();
  float maxX = -1e9f, minX = 1e9f;
  for (const auto& line : DebugLines::Lines()) {
    maxX = std::max(maxX, line.from.x);
    minX = std::min(minX, line.from.x);
  }
  // Turned a quarter about y, the cube's 6-unit depth lies along x around x = 10.
  EXPECT_NEAR(maxX, 13.0f, 1e-4f);
  EXPECT_NEAR(minX, 7.0f, 1e-4f);
}
#else
TEST_F(SysDebugTest, TheShippedBuildAcceptsShapesAndKeepsNothing) {
  for (int i = 0; i < 1000; ++i) SysDebug::Instance()->DrawCube(Vector3{}, Quaternion::identity(), Vector3{1, 1, 1}, 10, 10, Color::red());
  EXPECT_EQ(SysDebug::Instance()->liveShapes(), 0u);
  EXPECT_EQ(LinesOfNextFrame(), 0u);
}
#endif

}  // namespace
}  // namespace crisp
