// Hierarchy, placement and re-parenting.
#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace crisp::platform {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformTest : public testing::EngineFixture {
 protected:
  // With a parent, the new object keeps its untouched local placement and so takes on the parent's
  // position, rotation and scale. Passing true would instead give it local values that cancel the
  // parent's.
  Transform* Make(const char* name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
  }
};

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
  Transform* parent = Make("p");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 2});
  Transform* child = Make("c", parent);
  child->SetLocalPosition({1, 0, 0});
  // Scale comes first, then rotation, then translation: (1, 0, 0) scales to (2, 0, 0), turns by 90
  // degrees to (0, 2, 0) and moves to (10, 2, 0).
  ExpectNear(child->position(), {10, 2, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  EXPECT_NEAR(child->eulerAngles().z, 90, 1e-3);
  // (0, 1, 0) of the child is (1, 1, 0) of the parent, which scales to (2, 2, 0), turns to (-2, 2,
  // 0) and lands at (8, 2, 0).
  ExpectNear(child->localToWorldMatrix().MultiplyPoint3x4({0, 1, 0}), {8, 2, 0});
  // A world position goes back through the inverse: (10, 4, 0) less the parent's place is (0, 4,
  // 0), turned back it is (4, 0, 0), and halved (2, 0, 0).
  child->SetPosition({10, 4, 0});
  ExpectNear(child->localPosition(), {2, 0, 0});
  ExpectNear(child->InverseTransformPoint(child->TransformPoint({3, 4, 5})), {3, 4, 5});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
  Transform* parent = Make("p");
  parent->SetLocalPosition({5, 5, 0});
  parent->SetLocalEulerAngles({0, 0, 45});
  parent->SetLocalScale({2, 1, 1});

  Transform* keepsWorld = Make("w");
  keepsWorld->SetLocalPosition({1, 2, 3});
  keepsWorld->SetLocalEulerAngles({0, 0, 10});
  keepsWorld->SetParent(parent, true);
  ExpectNear(keepsWorld->position(), {1, 2, 3});
  EXPECT_NEAR(keepsWorld->eulerAngles().z, 10, 1e-3);
  // The world's 10 degrees less the parent's 45 give -35, which is reported as 325.
  EXPECT_NEAR(keepsWorld->localEulerAngles().z, 325, 1e-3);

  Transform* keepsLocal = Make("l");
  keepsLocal->SetLocalPosition({1, 0, 0});
  keepsLocal->SetParent(parent, false);
  ExpectNear(keepsLocal->localPosition(), {1, 0, 0});
  ExpectNear(keepsLocal->position(), parent->TransformPoint({1, 0, 0}));

  keepsWorld->SetParent(nullptr, true);  // back to the top level, same world place
  EXPECT_EQ(keepsWorld->parent(), nullptr);
  ExpectNear(keepsWorld->localPosition(), {1, 2, 3});
  EXPECT_EQ(keepsWorld->gameObject()->scene()->rootCount(), 2);  // p and w; l stays below p
}

TEST_F(TransformTest, ChildrenKeepOrderAndSiblingIndexMovesThem) {
  Transform* parent = Make("p");
  Transform* a = Make("a", parent);
  Transform* b = Make("b", parent);
  Transform* c = Make("c", parent);
  EXPECT_EQ(parent->childCount(), 3);
  EXPECT_EQ(parent->GetChild(1), b);
  c->SetAsFirstSibling();
  EXPECT_EQ(parent->children(), (std::vector<Transform*>{c, a, b}));
  EXPECT_EQ(b->GetSiblingIndex(), 2);
  // An index past the end is clamped to the last place, so c, a, b becomes c, b, a.
  a->SetSiblingIndex(99);
  EXPECT_EQ(parent->children(), (std::vector<Transform*>{c, b, a}));
}

TEST_F(TransformTest, FindByPathAndIsChildOf) {
  Transform* root = Make("FramePop");
  Transform* buttons = Make("Buttons", root);
  Transform* sure = Make("ButtonSure", buttons);
  Make("ButtonCancel", buttons);
  EXPECT_EQ(root->Find("Buttons/ButtonSure"), sure);
  EXPECT_EQ(root->Find("Buttons"), buttons);
  EXPECT_EQ(root->Find(""), root);
  EXPECT_EQ(root->Find("Buttons/Missing"), nullptr);
  EXPECT_EQ(root->Find("ButtonSure"), nullptr);  // paths are relative, not a deep search
  EXPECT_TRUE(sure->IsChildOf(root));
  EXPECT_TRUE(sure->IsChildOf(sure));
  EXPECT_FALSE(root->IsChildOf(sure));
  EXPECT_EQ(sure->root(), root);
  EXPECT_EQ(GameObject::Find("FramePop/Buttons/ButtonSure"), sure->gameObject());
  EXPECT_EQ(GameObject::Find("ButtonCancel")->transform()->parent(), buttons);
  // ButtonCancel itself is not switched off; it drops out of the search because its parent is
  // inactive.
  buttons->gameObject()->SetActive(false);
  EXPECT_EQ(GameObject::Find("ButtonCancel"), nullptr);  // only active objects
}

TEST_F(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
  testing::LogCapture log;
  Transform* root = Make("r");
  Transform* child = Make("c", root);
  // Accepting this would make r and c each other's parent, and a walk up to the root would not
  // end. The call leaves both links as they were and logs one error.
  root->SetParent(child);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(child->parent(), root);
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

class ParentWatcher : public MonoBehaviour {
 public:
  int changes = 0;
  void OnTransformParentChanged() override { ++changes; }
};

TEST_F(TransformTest, ReparentingUnderInactiveParentDisablesAndNotifies) {
  Transform* off = Make("off");
  off->gameObject()->SetActive(false);
  Transform* moved = Make("m");
  Transform* below = Make("below", moved);
  auto* watcher = below->gameObject()->AddComponent<ParentWatcher>();
  // The watcher sits one level below the moved object, so its own parent stays the same and it
  // hears of an ancestor's move. This first move puts it under an inactive object and is not
  // counted; the move back out, made after that object is switched on, is.
  moved->SetParent(off);
  EXPECT_FALSE(watcher->isActiveAndEnabled());
  off->gameObject()->SetActive(true);
  moved->SetParent(nullptr);
  EXPECT_TRUE(watcher->isActiveAndEnabled());
  EXPECT_EQ(watcher->changes, 1);  // told only while live
}

}  // namespace
}  // namespace crisp::platform
