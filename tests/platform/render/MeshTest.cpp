// Meshes with sub-meshes and skinning data: copies, sub-mesh ranges and combining.
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

namespace crisp::platform {
namespace {

// A quad of two triangles at height `y`, its four vertices weighted to `bone`.
std::unique_ptr<Mesh> Quad(float y, int bone, std::string name = "Quad") {
  auto m = std::make_unique<Mesh>(std::move(name));
  m->vertices = {{0, y, 0}, {1, y, 0}, {1, y + 1, 0}, {0, y + 1, 0}};
  m->normals.assign(4, {0, 0, -1});
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->triangles = {0, 2, 1, 0, 3, 2};
  m->bindposes = {Matrix4x4::Translate({0, -y, 0})};
  m->boneWeights.assign(4, BoneWeight::Single(bone));
  m->RecalculateBounds();
  return m;
}

TEST(MeshTest, CopyHoldsEverythingAndIsIndependent) {
  const auto owned = Quad(0, 0, "Arm");
  Mesh& source = *owned;
  source.SetSubMeshes({{0, 2, 1}, {0, 3, 2}});
  const auto copy = Mesh::Copy(source);
  EXPECT_EQ(copy->name(), "Arm(Clone)");
  EXPECT_EQ(copy->vertices, source.vertices);
  EXPECT_EQ(copy->uv, source.uv);
  EXPECT_EQ(copy->triangles, source.triangles);
  EXPECT_EQ(copy->bindposes, source.bindposes);
  ASSERT_EQ(copy->subMeshCount(), 2);
  EXPECT_EQ(copy->GetSubMesh(1), (SubMeshDescriptor{3, 3}));
  EXPECT_EQ(copy->bounds().max(), source.bounds().max());
  copy->SetUVs({{0.5f, 0.5f}});
  EXPECT_EQ(source.uv.size(), 4u);
  EXPECT_NE(copy->version(), source.version());
}

TEST(MeshTest, SubMeshRangesAreReadWithinTheIndexList) {
  const auto owned = Quad(0, 0);
  Mesh& m = *owned;
  EXPECT_EQ(m.subMeshCount(), 1);  // never split: one covering everything
  EXPECT_EQ(m.GetTriangles(0).size(), 6u);
  EXPECT_TRUE(m.GetTriangles(1).empty());
  m.SetSubMeshes({{0, 2, 1}, {}, {0, 3, 2}});
  ASSERT_EQ(m.subMeshCount(), 3);
  EXPECT_TRUE(m.GetTriangles(1).empty());
  EXPECT_EQ(std::vector<std::uint32_t>(m.GetTriangles(2).begin(), m.GetTriangles(2).end()),
            (std::vector<std::uint32_t>{0, 3, 2}));
  const std::uint32_t replaced[] = {1, 2, 3};
  m.SetTriangles(replaced, 4);  // sub-mesh 3 comes into being empty on the way
  ASSERT_EQ(m.subMeshCount(), 5);
  EXPECT_TRUE(m.GetTriangles(3).empty());
  EXPECT_EQ(m.GetTriangles(4)[0], 1u);
  EXPECT_EQ(m.GetTriangles(2)[1], 3u);  // the others keep theirs
  m.triangles.resize(4);  // cut behind the sub-meshes' back: ranges are clipped, never overrun
  EXPECT_EQ(m.GetTriangles(2).size(), 1u);
  EXPECT_TRUE(m.GetTriangles(-1).empty());
}

TEST(MeshTest, CombiningAppendsVerticesBindPosesAndMovesBoneIndices) {
  const auto ownedLower = Quad(0, 0), ownedUpper = Quad(1, 0);
  const Mesh& lower = *ownedLower;
  Mesh& upper = *ownedUpper;
  upper.bindposes.push_back(Matrix4x4::identity());  // a second bone of its own
  upper.boneWeights[3] = {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "kept apart");
    const CombineInstance entries[] = {{&lower, 0, Matrix4x4::Translate({5, 0, 0})},
                                       {&upper, 0, Matrix4x4::Translate({5, 0, 0})}};
    Mesh out;
    out.CombineMeshes(entries, merge, false);
    ASSERT_EQ(out.vertices.size(), 8u);
    EXPECT_EQ(out.vertices[4], upper.vertices[0]);  // the entries' placements are not applied
    EXPECT_EQ(out.uv.size(), 8u);
    ASSERT_EQ(out.bindposes.size(), 3u);
    EXPECT_EQ(out.bindposes[1], upper.bindposes[0]);
    EXPECT_EQ(out.boneWeights[4].boneIndex[0], 1);  // past the first entry's one bind pose
    EXPECT_EQ(out.boneWeights[7].boneIndex[1], 2);
    EXPECT_EQ(out.subMeshCount(), merge ? 1 : 2);
    const auto second = out.GetTriangles(merge ? 0 : 1);
    EXPECT_EQ(second.back(), 6u);  // upper's last index 2, moved past lower's four vertices
    EXPECT_EQ(out.triangles.size(), 12u);
    EXPECT_FLOAT_EQ(out.bounds().max().y, 2);
  }
}

TEST(MeshTest, CombiningAppliesPlacementsOnlyWhenAskedAndSkipsBadEntries) {
  const auto owned = Quad(0, 0);
  Mesh& part = *owned;
  part.SetSubMeshes({{0, 2, 1}, {0, 3, 9}});  // the second sub-mesh names a vertex that is not there
  const CombineInstance entries[] = {{&part, 0, Matrix4x4::Translate({5, 0, 0})},
                                     {&part, 1, Matrix4x4::identity()},
                                     {&part, 2, Matrix4x4::identity()},  // no such sub-mesh
                                     {nullptr, 0, Matrix4x4::identity()}};
  Mesh out;
  out.CombineMeshes(entries, false, true);
  ASSERT_EQ(out.subMeshCount(), 2);
  EXPECT_EQ(out.vertices[0], (Vector3{5, 0, 0}));
  EXPECT_EQ(out.GetTriangles(0).size(), 3u);
  EXPECT_TRUE(out.GetTriangles(1).empty());  // the broken triangle is dropped whole

  out.CombineMeshes(std::vector<CombineInstance>{{&out, 0, Matrix4x4::identity()}}, true, false);  // itself
  EXPECT_EQ(out.vertices.size(), 8u);
  EXPECT_EQ(out.subMeshCount(), 1);
  EXPECT_EQ(out.triangles.size(), 3u);
}

}  // namespace
}  // namespace crisp::platform
