// Object identity: weak handles tell a destroyed object from a new one that took its memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <unordered_set>
#include <vector>

#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptableObject.h"
#include "platform/core/WeakRef.h"

namespace crisp::platform {
namespace {

// Every instance lives in the same slot, so the next object always gets the address of the last
// one: what the allocator does most of the time, made certain.
class Recycled : public ScriptableObject {
 public:
  static void* operator new(std::size_t size) {
    if (size > sizeof(slot)) throw std::bad_alloc();
    return slot;
  }
  static void operator delete(void*) {}

 private:
  alignas(std::max_align_t) static inline unsigned char slot[512];
};

class IdentityTest : public testing::EngineFixture {};

TEST_F(IdentityTest, AHandleOfADestroyedObjectIsNotTheObjectThatReusedItsAddress) {
  Recycled* first = ScriptableObject::CreateInstance<Recycled>();
  WeakRef<Recycled> dead = first;
  const int64_t firstId = first->GetInstanceID();
  Object::DestroyImmediate(first);

  Recycled* second = ScriptableObject::CreateInstance<Recycled>();
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first)) << "the fixture must reuse the address";
  WeakRef<Recycled> live = second;

  EXPECT_NE(second->GetInstanceID(), firstId);
  EXPECT_TRUE(dead.gone());
  EXPECT_EQ(dead.get(), nullptr);
  EXPECT_EQ(live.get(), second);
  EXPECT_FALSE(dead == live);
  EXPECT_FALSE(dead == second);  // against a pointer only a live object matches
  EXPECT_NE(std::hash<WeakRef<Recycled>>()(dead), std::hash<WeakRef<Recycled>>()(live));

  // A set keyed by handles keeps the gone entry apart from the new object's.
  std::unordered_set<WeakRef<Recycled>> owners{dead};
  EXPECT_EQ(owners.count(live), 0u);
  owners.insert(live);
  EXPECT_EQ(owners.size(), 2u);
  EXPECT_EQ(owners.erase(dead), 1u);
  EXPECT_EQ(owners.count(live), 1u);

  // The registry's way to find an owner's entry by pointer picks the live object's entry only.
  std::vector<WeakRef<Object>> entries{dead, live};
  auto found = std::find_if(entries.begin(), entries.end(), [&](const WeakRef<Object>& e) { return e.identity() == second; });
  EXPECT_EQ(found - entries.begin(), 1);
  Object::DestroyImmediate(second);
}

TEST_F(IdentityTest, HandlesOfOneObjectAreEqualAcrossCopiesWideningAndDeath) {
  auto* go = GameObject::Create("a");
  WeakRef<GameObject> a = go;
  WeakRef<GameObject> b = a;
  WeakRef<Object> widened = a;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(widened.identity(), a.identity());
  EXPECT_EQ(a.identity().value(), go->GetInstanceID());
  EXPECT_TRUE(a.identity() == go);
  Object::DestroyImmediate(go);
  EXPECT_TRUE(a == b);  // still one identity once gone
  EXPECT_EQ(widened.identity(), a.identity());
  WeakRef<Object> widenedWhenGone = a;
  EXPECT_TRUE(widenedWhenGone.gone());
  EXPECT_EQ(widenedWhenGone.identity(), a.identity());
  EXPECT_FALSE(a.identity() == GameObject::Create("b"));

  WeakRef<GameObject> empty;
  EXPECT_TRUE(empty == WeakRef<GameObject>(nullptr));
  EXPECT_FALSE(empty == a);
  EXPECT_EQ(empty.identity().value(), 0);
  EXPECT_TRUE(empty.identity() == nullptr);
}

TEST(IdentityInstanceIds, IdsIncreaseAndAreNeverHandedOutTwice) {
  testing::EngineHarness harness;
  std::unordered_set<int64_t> seen;
  int64_t last = 0;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("a");
    const int64_t id = go->GetInstanceID();
    EXPECT_GT(id, last);
    EXPECT_TRUE(seen.insert(id).second);
    last = id;
    Object::DestroyImmediate(go);
  }
}

}  // namespace
}  // namespace crisp::platform
