/*
 * Feeds events through InputFeed, the host's side, and reads them back through Input, the side
 * that game code polls. What is fed shows only after the next StepFrame, which also ends one-frame
 * states such as GetKeyDown, GetKeyUp and inputString, while a held key stays held. The Back key
 * reports press and release in one frame, but a mouse click or a short touch is spread over two.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/EngineFixture.h"

namespace crisp::platform {
namespace {

class InputTest : public testing::EngineFixture {};

TEST_F(InputTest, KeysAreLatchedPerFrameAndBackReportsAsEscape) {
  InputFeed::Back();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));  // not before the frame starts
  StepFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));  // pressed and released between frames
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  StepFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));  // only in that frame

  InputFeed::KeyDown(KeyCode::LeftShift);
  // C3 A9 is one character in UTF-8; the text has to arrive with its bytes unchanged.
  InputFeed::Text("h\xC3\xA9");
  StepFrame();
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
  StepFrame();
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));  // still held
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, APressAndItsReleaseBeforeOneFrameSpanTwoFrames) {
  InputFeed::MouseClick({10, 20});
  StepFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
  StepFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  InputFeed::TouchBegin(4, {1, 1});
  // The move is folded into the frame of the beginning, so that frame already reports (5, 1) with
  // phase Began. The end waits for the next frame, where the delta is 9 - 5 = 4.
  InputFeed::TouchMove(4, {5, 1});
  InputFeed::TouchEnd(4, {9, 1});
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 1));
  StepFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(4, 0));
  // An ended touch is listed for one frame and then dropped.
  StepFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, NavigationFromArrowsAndNewGamepadDirections) {
  InputFeed::KeyPress(KeyCode::UpArrow);
  StepFrame();
  EXPECT_EQ(Input::navigationMove(), Vector2(0, 1));
  StepFrame();
  EXPECT_EQ(Input::navigationMove(), Vector2(0, 0));
  // The direction snaps to its main axis at full length: (0.9, 0.1) becomes (1, 0).
  InputFeed::GamepadDirection({0.9f, 0.1f});
  StepFrame();
  EXPECT_EQ(Input::navigationMove(), Vector2(1, 0));
  InputFeed::GamepadDirection({0.95f, 0});  // still right: no new move
  StepFrame();
  EXPECT_EQ(Input::navigationMove(), Vector2(0, 0));
}

TEST_F(InputTest, FeedsFromOtherThreadsArriveInOrder) {
  std::thread host([] {
    for (int i = 0; i < 100; ++i) InputFeed::Text("x");
  });
  // Joining first makes sure that all 100 feeds are in before the frame takes them.
  host.join();
  StepFrame();
  EXPECT_EQ(Input::inputString(), std::string(100, 'x'));
}

}  // namespace
}  // namespace crisp::platform
