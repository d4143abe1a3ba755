// Contract checks: each violated one stops the process with its message (a caller's bug, never
// outside input). One table row per check of the engine layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WeakRef.h"
#include "platform/physics/Physics.h"

namespace crisp::platform {
namespace {

// Runs a table of deliberate misuses and expects each to end the process with its own message. A
// row holds a test name, a function that breaks one rule and the text to look for; the
// parameterised test runs that function inside a death test, so the crash happens in a child
// process. Rows that need an engine build a harness within their own function, while the others
// run without one. The behaviour declared here breaks its rule from inside a running frame, by
// stepping the engine again from Update.
class StepsFromUpdate : public MonoBehaviour {
 protected:
  void Update() override { Engine::Current()->Step(0); }
};

struct ContractCase {
  // Becomes the last part of the generated test's name, so it must be unique in the table and made
  // of letters and digits only.
  const char* name;
  std::function<void()> violate;
  const char* message;  // a regular expression the assertion's text must match
};

const ContractCase kCases[] = {
    {"CreateWithoutEngine", [] { GameObject::Create("a"); }, "GameObject::Create needs an engine"},
    {"CreateTemplateWithoutEngine", [] { GameObject::CreateTemplate("a"); },
     "GameObject::CreateTemplate needs an engine"},
    {"SceneManagerWithoutEngine", [] { SceneManager::GetActiveScene(); }, "SceneManager needs an engine"},
    {"SecondEngine",
     [] {
       testing::EngineHarness harness;
       // The harness already holds an engine, so this constructor is the call that must fail.
       Engine second(std::make_unique<ManualClock>());
     },
     "only one engine may exist at a time"},
    {"StepInsideAFrame",
     [] {
       testing::EngineHarness harness;
       GameObject::Create("a")->AddComponent<StepsFromUpdate>();
       // The outer step is legal; the failure comes from the nested one made by the component's
       // Update.
       harness.StepFrame();
     },
     "Engine::Step called from inside a frame"},
    {"NegativeLayer",
     [] {
       testing::EngineHarness harness;
       GameObject::Create("a")->SetLayer(-1);
     },
     "a layer is 0 to 31"},
    {"NullComponent",
     [] {
       testing::EngineHarness harness;
       // The pointer is typed as Component to choose the overload that takes ownership of a
       // ready-made component.
       GameObject::Create("a")->AddComponent(std::unique_ptr<Component>());
     },
     "AddComponent of a null component"},
    {"SecondTransform",
     [] {
       testing::EngineHarness harness;
       // Create has already given the object its transform, so this one would be the second.
       GameObject::Create("a")->AddComponent(std::make_unique<Transform>());
     },
     "a scene object has exactly one transform"},
    {"PhysicsLayerAbove", [] { Physics::GetIgnoreLayerCollision(0, 32); }, "physics layer 32 is outside 0 to 31"},
    {"PhysicsLayerBelow", [] { Physics::IgnoreLayerCollision(-1, 0); }, "physics layer -1 is outside 0 to 31"},
    {"EmptyWeakRefDereferenced", [] { (void)*WeakRef<GameObject>(); }, "WeakRef used while empty"},
    {"GoneWeakRefDereferenced",
     [] {
       testing::EngineHarness harness;
       WeakRef<GameObject> weak = GameObject::Create("a");
       // Destroyed at once, not at the end of a frame, so the handle is already stale at the next
       // access.
       Object::DestroyImmediate(weak.get());
       (void)weak->name();
     },
     "WeakRef used after its object was destroyed"},
};

class ContractDeathTest : public ::testing::TestWithParam<ContractCase> {};

TEST_P(ContractDeathTest, StopsWithItsMessage) {
  // The threadsafe style starts the test program afresh for the child instead of continuing from a
  // bare fork, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The violation runs only in the child, so the parent keeps no engine from it. Dying is not
  // enough: the error output must also match the message.
  EXPECT_DEATH(GetParam().violate(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Checks, ContractDeathTest, ::testing::ValuesIn(kCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

}  // namespace
}  // namespace crisp::platform
