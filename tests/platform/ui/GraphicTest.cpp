/*
 * Checks that a fresh Image is white, a raycast target and can be found through its base type, and
 * that its vertices version moves only with a real colour change.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"

namespace crisp::platform::ui {
namespace {

class GraphicTest : public testing::EngineFixture {};

TEST_F(GraphicTest, ImageColourDefaultsToWhiteAndChangesMarkTheVerticesDirty) {
  auto* image = GameObject::Create("Icon")->AddComponent<Image>();
  EXPECT_EQ(image->color(), Color::white());
  EXPECT_TRUE(image->raycastTarget());
  const auto version = image->verticesVersion();

  image->SetColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(image->color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(image->verticesVersion(), version + 1);
  // The same colour again must not count as a change, or an unchanged graphic would be marked for
  // a rebuild.
  image->SetColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(image->verticesVersion(), version + 1);

  // Found as a Graphic, as tweens and effects look it up.
  EXPECT_EQ(image->gameObject()->GetComponent<Graphic>(), image);
}

}  // namespace
}  // namespace crisp::platform::ui
