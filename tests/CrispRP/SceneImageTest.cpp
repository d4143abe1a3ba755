// Small scenes drawn headless and compared with committed reference pictures.
#include <gtest/gtest.h>

#include "PipelineFixture.h"
#include "common/Screenshot.h"

namespace crisp::testing {
namespace {

using namespace platform;

class SceneImageTest : public PipelineFixture {};

TEST_F(SceneImageTest, SunCastsTheCubesShadowOnThePlane) {
  BuildCubeOnPlane();
  const Image image = Frame();
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "cube_on_plane");
  ExpectMatchesReference(image, "cube_on_plane");
}

}  // namespace
}  // namespace crisp::testing
