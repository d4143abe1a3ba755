// The launcher's one registration call must make every framework type nameable by content:
// a template or record that names a type nobody registered would silently lose that component.
#include <gtest/gtest.h>

#include <string>

#include "Library/FrameworkTypes.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {
namespace {

TEST(FrameworkTypesTest, EveryAreaIsRegisteredByTheOneCall) {
  RegisterFrameworkTypes();
  RegisterFrameworkTypes();  // again: harmless
  const auto& registry = platform::TypeRegistry::Instance();
  for (const char* name : {"GameObject", "Transform", "RectTransform", "MonoBehaviour", "Image",
                           "Collider", "Trigger", "TweenScale", "TweenColor", "TickBehaviour",
                           "TickBehaviourLateUpdate", "FixedPoint64", "FixedPointVector3", "SysHttp", "ConnectionWS"}) {
    EXPECT_NE(registry.FindByName(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace crisp
