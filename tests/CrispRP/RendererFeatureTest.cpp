/*
 * Checks the lookup of renderer features by name through reflection, where the list is registered
 * as a non-public property called "rendererFeatures". The types have to be registered before the
 * lookup, which then runs against a unique name, a repeated one, an absent one, a renderer without
 * the property and a null renderer.
 */
#include <gtest/gtest.h>

#include "CrispRP/ScriptableRendererExtension.h"
#include "common/EngineFixture.h"
#include "platform/reflect/Reflect.h"

namespace crisp {
namespace {

using namespace platform;

class PackagedRenderer : public ScriptableObject {
 public:
  std::vector<ScriptableRendererFeature*> features;
  std::vector<ScriptableRendererFeature*> GetFeatures() const { return features; }
};
class PlainRenderer : public ScriptableObject {};

class RendererFeatureTest : public testing::EngineFixture {};

TEST_F(RendererFeatureTest, FeaturesAreFoundByNameThroughTheNonPublicList) {
  Reflect<PackagedRenderer>("Test.PackagedRenderer")
      .Base<ScriptableObject>()
      .Property<&PackagedRenderer::GetFeatures>("rendererFeatures", Visibility::NonPublic);
  Reflect<PlainRenderer>("Test.PlainRenderer").Base<ScriptableObject>();
  auto* renderer = ScriptableObject::CreateInstance<PackagedRenderer>();
  auto* outline = ScriptableObject::CreateInstance<ScriptableRendererFeature>();
  outline->SetName("Outline");
  auto* first = ScriptableObject::CreateInstance<ScriptableRendererFeature>();
  first->SetName("Blur");
  auto* later = ScriptableObject::CreateInstance<ScriptableRendererFeature>();
  later->SetName("Blur");
  renderer->features = {outline, first, later};
  EXPECT_EQ(ScriptableRendererExtension::GetRendererFeature(renderer, "Outline"), outline);
  // Two features are called Blur, at indexes 1 and 2, and the one at 2 is expected, so a search
  // that stops at its first match fails here.
  EXPECT_EQ(ScriptableRendererExtension::GetRendererFeature(renderer, "Blur"), later);
  EXPECT_EQ(ScriptableRendererExtension::GetRendererFeature(renderer, "Missing"), nullptr);
  // PlainRenderer is registered without the property, so having no list must give null just as an
  // unknown name does.
  EXPECT_EQ(ScriptableRendererExtension::GetRendererFeature(ScriptableObject::CreateInstance<PlainRenderer>(), "Blur"), nullptr);
  EXPECT_EQ(ScriptableRendererExtension::GetRendererFeature(nullptr, "Blur"), nullptr);
}

}  // namespace
}  // namespace crisp
