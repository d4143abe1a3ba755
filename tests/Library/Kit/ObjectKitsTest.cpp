// Transform, game object, collision matrix, list, trigger and debug-circle kits on a live engine.
#include <gtest/gtest.h>

#include <cmath>

#include "Library/Kit/AssetCollector.h"
#include "Library/Kit/CollisionMatrixKit.h"
#include "Library/Kit/Curve2D.h"
#include "Library/Kit/GameObjectKit.h"
#include "Library/Kit/GizmosExtension.h"
#include "Library/Kit/KitTypes.h"
#include "Library/Kit/ListExtension.h"
#include "Library/Kit/TransformKit.h"
#include "Library/Kit/Trigger.h"
#include "Library/Kit/Vector3Kit.h"
#include "common/EngineFixture.h"
#include "platform/app/Random.h"
#include "platform/app/StartupHooks.h"
#include "platform/core/GameObject.h"
#include "platform/debug/DebugLines.h"
#include "platform/physics/Contacts.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {
namespace {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

// Exercises the object kits on game objects in a live engine, which the EngineFixture base
// supplies; tests of plain lists, vectors and debug lines do without it. Make builds the small
// hierarchies that the transform tests walk. The random generator, layer collisions, startup
// hooks, collision masks and debug lines are shared by the whole process, so tests that use them
// seed, clear or reset them first instead of relying on what an earlier test left.
class ObjectKitsTest : public testing::EngineFixture {
 protected:
  // Without a parent the object stays at the top of its hierarchy. Names may be empty or repeated,
  // which the search tests make use of.
  static Transform* Make(const std::string& name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
  }
};

TEST_F(ObjectKitsTest, SetParentKeepsLocalPlacementUnderTheNewParent) {
  Transform* parent = Make("parent");
  parent->SetLocalScale({2, 2, 2});
  parent->SetPosition({1, 0, 0});
  Transform* child = Make("child");
  child->SetLocalPosition({10, 0, 0});
  child->SetLocalEulerAngles({0, 30, 0});
  TransformKit::SetParent(child, parent);
  EXPECT_TRUE(Vector3::Approximately(child->localPosition(), {10, 0, 0}));
  EXPECT_TRUE(Vector3::Approximately(child->localEulerAngles(), {0, 30, 0}, 1e-3f));
  // The local offset of 10 is doubled by the parent's scale of 2, so the child ends up 20 away.
  EXPECT_NEAR(Vector3::Distance(child->position(), parent->position()), 20.0f, 1e-4f);

  TransformKit::SetParent(child, nullptr);  // detaching keeps the world placement
  EXPECT_EQ(child->parent(), nullptr);
  // World x is the parent's 1 plus 2 * 10, which gives 21.
  EXPECT_TRUE(Vector3::Approximately(child->position(), {21, 0, 0}, 1e-3f));
}

TEST_F(ObjectKitsTest, SetLayerReachesEveryDescendant) {
  Transform* root = Make("root");
  Transform* a = Make("a", root);
  Transform* b = Make("b", a);
  TransformKit::SetLayer(root, 7);
  // The layer has to reach b, two levels down, and not just the direct children of root.
  for (Transform* t : {root, a, b}) EXPECT_EQ(t->gameObject()->layer(), 7);
}

TEST_F(ObjectKitsTest, FindRecursiveSearchesDepthFirstFromItself) {
  Transform* root = Make("x");
  Transform* a = Make("a", root);
  Transform* deep = Make("target", a);
  Make("target", root);  // a later sibling: found only after a's subtree
  Transform* unnamed = Make("", root);
  Transform* def = Make("default");
  // A search by levels would return the shallower sibling. Going depth first, the whole subtree of
  // a is searched before that sibling is reached.
  EXPECT_EQ(TransformKit::FindRecursive(root, "target", def), deep);
  EXPECT_EQ(TransformKit::FindRecursive(root, "x", def), root);
  EXPECT_EQ(TransformKit::FindRecursive(root, "missing", def), def);
  // An empty name is answered with the default before any names are compared, or the unnamed child
  // would match.
  EXPECT_EQ(TransformKit::FindRecursive(root, "", def), def);  // even with an unnamed object below
  EXPECT_NE(unnamed, nullptr);
}

TEST_F(ObjectKitsTest, GetPathNamesTheChainBelowRoot) {
  Transform* top = Make("top");
  Transform* root = Make("root", top);
  Transform* a = Make("a", root);
  Transform* b = Make("b", a);
  Transform* c = Make("c", b);
  EXPECT_EQ(TransformKit::GetPath(root, c), "a/b/c");
  EXPECT_EQ(TransformKit::GetPath(root, a), "a");
  EXPECT_EQ(TransformKit::GetPath(root, root), "");
  // With a null root the walk runs up to the topmost object, whose name is left out, and the path
  // ends in a slash. With a root above the target, the path starts below that root and has no
  // final slash.
  EXPECT_EQ(TransformKit::GetPath(nullptr, c), "root/a/b/c/");  // up to, not including, the top
  Transform* elsewhere = Make("elsewhere");
  // A root that is not above the target acts like null: the walk never meets it and ends at the
  // top.
  EXPECT_EQ(TransformKit::GetPath(elsewhere, b), "root/a/b/");
  EXPECT_EQ(TransformKit::GetPath(nullptr, top), "");
}

class Marker : public platform::MonoBehaviour {};

TEST_F(ObjectKitsTest, CheckOrAddComponentReusesTheExistingOne) {
  // Has to run before the lookup of "Trigger" by name below, which needs the kit types in the
  // registry.
  RegisterKitTypes();
  GameObject* go = GameObject::Create("holder");
  Marker* first = GameObjectKit::CheckOrAddComponent<Marker>(go);
  EXPECT_EQ(GameObjectKit::CheckOrAddComponent<Marker>(go), first);
  const platform::Type* type = platform::TypeRegistry::Instance().FindByName("Trigger");
  ASSERT_NE(type, nullptr);
  platform::Component* trigger = GameObjectKit::CheckOrAddComponent(go, *type);
  ASSERT_NE(dynamic_cast<Trigger*>(trigger), nullptr);
  EXPECT_EQ(GameObjectKit::CheckOrAddComponent(go, *type), trigger);
  // Four requests for two types leave just two added components, so each second request created
  // nothing.
  EXPECT_EQ(go->componentCount(), 3);  // transform, marker, trigger
}

TEST_F(ObjectKitsTest, CollisionMatrixCachesMasksAfterInitialize) {
  platform::Physics::ResetLayerCollisions();
  // The mask table is static, so it is cleared in case an earlier run has filled it.
  CollisionMatrixKit::layer2mask.fill(0);
  for (int other = 0; other < 32; ++other) {
    // Layer 5 is left colliding only with layer 0 and with itself.
    if (other != 5 && other != 0) platform::Physics::IgnoreLayerCollision(5, other);
  }
  // The physics settings have already changed, but the mask is still 0: LayerToMask reads the
  // table, which is filled only when the startup hook runs.
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(5), 0);
  // Drops hooks registered earlier, so that Run below calls only the one added next.
  platform::StartupHooks::Reset();
  CollisionMatrixKit::RegisterStartupHook();
  platform::StartupHooks::Run(platform::StartupPhase::AfterSceneLoad);
  // Bits 0 and 5 remain set: 1 + 32 = 33.
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(5), 33);
  // All 32 bits set in a signed int read as -1.
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(0), -1);  // layer 0 still collides with all 32
  // Ignoring a pair works both ways, so layer 6 loses bit 5 although only layer 5 was named first
  // in the calls.
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(6), ~(1 << 5));
  platform::Physics::ResetLayerCollisions();
  platform::StartupHooks::Reset();
}

TEST(CollisionMatrixKitDeathTest, ALayerOutsideTheTableIsAContractViolation) {
  // The threadsafe style runs the test binary again for the dying child instead of continuing
  // straight from a fork, which matters when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CollisionMatrixKit::LayerToMask(32), "CollisionMatrixKit.LayerToMask: layer outside 0 to 31");
  EXPECT_DEATH(CollisionMatrixKit::LayerToMask(-1), "CollisionMatrixKit.LayerToMask: layer outside 0 to 31");
}

TEST(ListExtensionTest, CopyAndTurn) {
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> copy = ListExtension::Copy(list);
  EXPECT_EQ(copy, list);
  copy[0] = 99;
  EXPECT_EQ(list[0], 1);

  platform::Random::InitState(42);
  ListExtension::Turn(list);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings back 1 to 8, so Turn only reorders the list and neither loses nor repeats an
  // element.
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  platform::Random::InitState(42);
  std::vector<int> again{1, 2, 3, 4, 5, 6, 7, 8};
  ListExtension::Turn(again);
  EXPECT_EQ(again, list);  // the same draws give the same order

  platform::Random::InitState(7);
  // Records the first value drawn after this seed. If Turn on a single element used a draw, the
  // value read after it would be the second one and would differ.
  float expected = platform::Random::value();
  platform::Random::InitState(7);
  std::vector<int> one{1};
  ListExtension::Turn(one);
  EXPECT_EQ(platform::Random::value(), expected);  // one element: no draw
}

TEST_F(ObjectKitsTest, CopyAndTurnPooledLists) {
  BetterList<int> list;
  for (int i = 1; i <= 8; ++i) list.Add(i);
  BetterList<int> copy = ListExtension::Copy(list);
  ASSERT_EQ(copy.Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(copy[i], i + 1);
  // Separate buffers mean that changing one list cannot alter the other.
  EXPECT_NE(copy.Buffer(), list.Buffer());

  platform::Random::InitState(42);
  ListExtension::Turn(list);
  platform::Random::InitState(42);
  std::vector<int> plain{1, 2, 3, 4, 5, 6, 7, 8};
  ListExtension::Turn(plain);
  // Both overloads must use the random draws in the same way, so a seed gives one order whatever
  // the list type.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(list[i], plain[static_cast<std::size_t>(i)]);  // the same draws, the same order
}

TEST_F(ObjectKitsTest, TriggerForwardsContactsToItsDelegates) {
  GameObject* self = GameObject::Create("self");
  auto* ownCollider = self->AddComponent<platform::Collider>();
  auto* trigger = self->AddComponent<Trigger>();
  auto* other = GameObject::Create("other")->AddComponent<platform::Collider>();
  EXPECT_EQ(trigger->collider(), ownCollider);

  std::vector<std::string> heard;
  trigger->onTriggerEnter = [&](platform::Collider& c) { heard.push_back("enter " + c.name()); };
  trigger->onCollisionStay = [&](const platform::Collision& c) {
    heard.push_back("stay " + c.gameObject()->name() + " " + std::to_string(int(c.relativeVelocity.x)));
  };
  platform::Contacts::RaiseTrigger(platform::ContactPhase::Enter, *other, *ownCollider);
  platform::Contacts::RaiseTrigger(platform::ContactPhase::Exit, *other, *ownCollider);  // unset: skipped
  // The velocity is given with other as the first collider. The trigger sits on the second one and
  // hears it from its own side, so 3 arrives as -3.
  platform::Contacts::RaiseCollision(platform::ContactPhase::Stay, *other, *ownCollider, {3, 0, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"enter other", "stay other -3"}));

  platform::Object::DestroyImmediate(ownCollider);
  // The collider must be looked up again after it is destroyed: first there is none, then the
  // replacement is found. A pointer kept from the first call would be stale.
  EXPECT_EQ(trigger->collider(), nullptr);
  auto* replacement = self->AddComponent<platform::Collider>();
  EXPECT_EQ(trigger->collider(), replacement);
}

TEST(GizmosExtensionTest, CirclesAre360LinesInTheirColour) {
  platform::DebugLines::Clear();
  // The overload without a colour argument draws in the current colour, so it is set beforehand.
  platform::DebugLines::SetColor(platform::Color::green());
  GizmosExtension::DrawCircle({1, 2, 3}, 2.0f);
  const auto& lines = platform::DebugLines::Lines();
#if defined(CRISP_SHIPPED)
  EXPECT_TRUE(lines.empty()) << "the shipped build draws no debug lines";
  return;
#endif
  ASSERT_EQ(lines.size(), 360u);
  EXPECT_TRUE(Vector3::Approximately(lines.front().from, {1, 2, 5}));  // center + forward * radius
  // The last segment ends where the first began, which closes the circle; the tolerance allows for
  // rounding in the angles.
  EXPECT_TRUE(Vector3::Approximately(lines.back().to, lines.front().from, 1e-3f));
  for (const auto& line : lines) {
    EXPECT_NEAR(Vector3::Distance(line.from, {1, 2, 3}), 2.0f, 1e-4f);
    EXPECT_EQ(line.from.y, 2.0f);
    EXPECT_EQ(line.color, platform::Color::green());
  }

  platform::DebugLines::Clear();
  GizmosExtension::DrawCircle({0, 0, 0}, {1, 0, 0}, {0, 2, 0}, 1.5f, platform::Color::red());
  // The overload that takes a colour leaves it behind as the current colour.
  EXPECT_EQ(platform::DebugLines::color(), platform::Color::red());
  ASSERT_EQ(platform::DebugLines::Lines().size(), 360u);
  // The distance from the centre is 1.5 times the forward vector's length of 2, which is 3. x
  // stays near 0 because the circle turns about the x axis.
  EXPECT_NEAR(platform::DebugLines::Lines()[10].from.magnitude(), 3.0f, 1e-4f);  // forward's length scales
  EXPECT_NEAR(platform::DebugLines::Lines()[10].from.x, 0.0f, 1e-5f);
  platform::DebugLines::Clear();
}

TEST(Vector3KitTest, DistanceXZIgnoresHeight) {
  // Only x and z count: the differences 3 and 4 give 5, and the 107 in height is ignored.
  EXPECT_FLOAT_EQ(Vector3Kit::DistanceXZ({0, 100, 0}, {3, -7, 4}), 5.0f);
}

TEST_F(ObjectKitsTest, DataHoldersStartEmpty) {
  auto* collector = platform::ScriptableObject::CreateInstance<AssetCollector>();
  EXPECT_TRUE(collector->assets.empty());
  auto* curve = GameObject::Create("curve")->AddComponent<Curve2D>();
  EXPECT_EQ(curve->curve.length(), 0);
}

}  // namespace
}  // namespace crisp
