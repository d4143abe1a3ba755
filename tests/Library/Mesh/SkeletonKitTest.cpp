// Rebinding a skinned mesh to the same-named bones of another skeleton, by call and by component.
#include "Library/Mesh/SkeletonKit.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Library/Mesh/MeshTypes.h"
#include "Library/Mesh/ShareSkeleton.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/core/GameObject.h"

namespace crisp {
namespace {

using namespace platform;

// Adds the mesh component types to the base fixture's set-up. The template test depends on it,
// since its document names ShareSkeleton and the other components by type string.
class SkeletonKitTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterMeshTypes();
  }
  // root/Hip/{Spine/Head, Leg}, built under `rootName`.
  static Transform* Skeleton(const std::string& rootName) {
    Transform* root = GameObject::Create(rootName)->transform();
    const auto add = [](const char* name, Transform* parent) {
      Transform* t = GameObject::Create(name)->transform();
      t->SetParent(parent, false);
      return t;
    };
    Transform* hip = add("Hip", root);
    // The inner add runs first, so Spine already hangs under Hip when Head is made beneath it.
    // Paths given to Find start below the root: "Hip/Spine/Head" works in both rigs whatever
    // `rootName` was.
    add("Head", add("Spine", hip));
    add("Leg", hip);
    return root;
  }
};

// The slots are filled as Spine, Leg, Head, which is not the order of the hierarchy, so the
// comparison also proves that rebinding keeps slot order. The vertices' bone indices rely on that
// order. A null renderer gives 0.
TEST_F(SkeletonKitTest, BonesAreFoundByNameUnderTheNewRoot) {
  Transform* outfitRig = Skeleton("OutfitRig");
  Transform* character = Skeleton("Character");
  auto* outfit = GameObject::Create("Outfit")->AddComponent<SkinnedMeshRenderer>();
  outfit->SetBones({outfitRig->Find("Hip/Spine"), outfitRig->Find("Hip/Leg"), outfitRig->Find("Hip/Spine/Head")});
  EXPECT_EQ(SkeletonKit::ShareSkeletonInstanceWith(outfit, character), 3);
  EXPECT_EQ(outfit->GetBones(), (std::vector<Transform*>{character->Find("Hip/Spine"), character->Find("Hip/Leg"),
                                                         character->Find("Hip/Spine/Head")}));
  EXPECT_EQ(SkeletonKit::ShareSkeletonInstanceWith(nullptr, character), 0);
}

// Of the four slots, Hip and Leg have a namesake under Character, Tail has none and one is null
// from the start. The result is still 4, because it counts slots handled, not bones found. The
// null slot is logged too, with nothing where the name would stand.
TEST_F(SkeletonKitTest, AMissingBoneIsLoggedOnceAndLeavesItsSlotEmpty) {
  Transform* outfitRig = Skeleton("OutfitRig");
  Transform* tail = GameObject::Create("Tail")->transform();
  tail->SetParent(outfitRig->Find("Hip"), false);
  Transform* character = Skeleton("Character");
  auto* outfit = GameObject::Create("Outfit")->AddComponent<SkinnedMeshRenderer>();
  outfit->SetBones({outfitRig->Find("Hip"), tail, nullptr, outfitRig->Find("Hip/Leg")});
  testing::LogCapture log;
  EXPECT_EQ(SkeletonKit::ShareSkeletonInstanceWith(outfit, character), 4);
  EXPECT_EQ(outfit->GetBones(),
            (std::vector<Transform*>{character->Find("Hip"), nullptr, nullptr, character->Find("Hip/Leg")}));
  EXPECT_EQ(log.Texts(LogType::Error),
            (std::vector<std::string>{"Could not find bone Tail ", "Could not find bone  "}));
}

// The `$ref` entries name objects inside the template. The final check looks under the instance,
// so both references must lead to the copy's own Outfit and Rig.
TEST_F(SkeletonKitTest, ShareSkeletonBindsInItsFirstFrame) {
  const nlohmann::json document = {
      {"name", "Character"},
      {"components",
       {{{"type", "ShareSkeleton"}, {"fields", {{"render", {{"$ref", "Outfit"}}}, {"root", {{"$ref", "Rig"}}}}}}}},
      {"children",
       {{{"name", "Rig"}, {"children", {{{"name", "Hip"}}}}},
        {{"name", "Outfit"}, {"components", {{{"type", "SkinnedMeshRenderer"}}, {{"type", "OptimizeSkinnedMesh"}}}}}}}};
  std::string error;
  testing::LogCapture log;
  GameObject* templ = ObjectDocument::ReadTemplate(document, &error);
  ASSERT_NE(templ, nullptr) << error;
  EXPECT_TRUE(log.Texts(LogType::Error).empty());  // every component type is known
  Transform* otherRig = Skeleton("OtherRig");
  GameObject* character = Object::Instantiate(templ);
  auto* outfit = character->transform()->Find("Outfit")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  // The foreign bone has to be in place before StepFrame, because the component rebinds during
  // that first frame; the outfit starts out without bones.
  outfit->SetBones({otherRig->Find("Hip")});
  StepFrame();
  EXPECT_EQ(outfit->GetBones(), std::vector<Transform*>{character->transform()->Find("Rig/Hip")});
}

}  // namespace
}  // namespace crisp
