/*
 * Builds small skin mesh files in memory, parses them and checks the result, then repeats the load
 * through the mesh cache. The parser splits a skin vertex into one render vertex per distinct uv,
 * and the tests pin down both that order and the exactness of the match. Malformed files start
 * from one valid mesh with a single thing broken, so a refusal points at that defect. Tests that
 * parse directly own the mesh and free it themselves; cached meshes go when the cache is cleared.
 */
#include <gtest/gtest.h>

#include "tests/assets/asset_fixtures.h"

namespace {

class SkinMeshTest : public AssetTest {};

// Two triangles over four vertices of one bone; vertex 1 is shared with different
// uvs, vertex 2 with the same uv, and vertex 4 is used by no triangle.
SkinFixture Seam() {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    for (int i = 0; i < 5; ++i) s.AddVertex(0, float(i), 0.0f, 0.0f);
    s.AddTriangle(0, 1, 2, 0.0f, 0.2f, 0.5f, 0.2f, 0.5f, 0.5f);
    s.AddTriangle(3, 2, 1, 0.0f, 0.2f, 0.5f, 0.5f, 0.9f, 0.2f);
    return s;
}

TEST_F(SkinMeshTest, SplitsAtSeamsInVertexOrder) {
    SkinMesh m;
    Bytes image = Seam().Image();
    ASSERT_TRUE(ParseSkinMesh(&m, image.data(), image.size()));
    EXPECT_EQ(m.vertexCount, 5);
    EXPECT_EQ(m.faceCount, 2);
    // 0; 1 twice (two uvs); 2 once (same uv); 3; 4 unused but still one vertex.
    ASSERT_EQ(m.renderVertexCount, 6);
    // Render vertices follow skin vertex order, so the second copy of vertex 1 sits right after
    // the first and moves vertex 2 to slot 3.
    const int expectSkin[] = {0, 1, 1, 2, 3, 4};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(m.renderToSkin[r], expectSkin[r]) << r;
    // Corners 0 1 2 become 0 1 3, and 3 2 1 become 4 3 2: the last corner takes the second copy of
    // vertex 1.
    const uint16_t expectIndex[] = {0, 1, 3, 4, 3, 2};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(m.renderIndices[c], expectIndex[c]) << c;
    // v is flipped: stored 0.2 reaches the render vertex as 0.8.
    EXPECT_FLOAT_EQ(m.uvs[1].x, 0.5f);
    EXPECT_FLOAT_EQ(m.uvs[1].y, 0.8f);
    EXPECT_FLOAT_EQ(m.uvs[2].x, 0.9f);
    EXPECT_FLOAT_EQ(m.uvs[2].y, 0.8f);
    // The skin-vertex corners stay for the normals.
    EXPECT_EQ(m.indices[3], 3);
    EXPECT_EQ(m.indices[5], 1);
    m.Free();
}

TEST_F(SkinMeshTest, UvMatchIsExact) {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    for (int i = 0; i < 3; ++i) s.AddVertex(0, float(i), 0.0f, 0.0f);
    s.AddTriangle(0, 1, 2, 0.3f, 0.2f, 0.0f, 0.0f, 1.0f, 1.0f);
    s.AddTriangle(0, 2, 1, 0.3f, 0.2f, 1.0f, 1.0f, 0.0f, 0.0f);      // same uv as corner 0
    s.AddTriangle(0, 1, 2, 0.3f, 0.20001f, 0.0f, 0.0f, 1.0f, 1.0f);  // nearly the same
    SkinMesh m;
    Bytes image = s.Image();
    ASSERT_TRUE(ParseSkinMesh(&m, image.data(), image.size()));
    // Vertex 0 has two distinct uvs and the others one each: 2 + 1 + 1 = 4. Indices 0, 3 and 6
    // below are the first corners of the three triangles.
    EXPECT_EQ(m.renderVertexCount, 4);
    EXPECT_EQ(m.renderIndices[0], m.renderIndices[3]);
    EXPECT_NE(m.renderIndices[0], m.renderIndices[6]);
    m.Free();
}

TEST_F(SkinMeshTest, ReadsTheSkeleton) {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    s.AddBone("Spine", Vector3(0, 0, 2), 0);
    s.AddBone("Head", Vector3(0, 0, 1), 1);
    s.AddVertex(2, 0, 0, 0);
    s.bones[2].children[3] = 77;  // past childCount: ignored
    SkinMesh m;
    Bytes image = s.Image();
    ASSERT_TRUE(ParseSkinMesh(&m, image.data(), image.size()));
    EXPECT_EQ(m.boneCount, 3);
    EXPECT_STREQ(m.bones[2].name, "Head");
    EXPECT_EQ(m.bones[0].childCount, 1);
    EXPECT_EQ(m.bones[0].children[0], 1);
    EXPECT_EQ(m.bones[2].childCount, 0);
    EXPECT_FLOAT_EQ(m.boneOffsets[1].z, 2.0f);
    // A mesh without triangles still gets a render vertex for its single skin vertex.
    EXPECT_EQ(m.renderVertexCount, 1);
    m.Free();
}

TEST_F(SkinMeshTest, RefusesMalformedFiles) {
    // One broken file: a mesh to alter, counts to store in place of the real ones, and bytes to
    // cut from the end.
    struct Case {
        const char* what;
        SkinFixture mesh;
        int32_t v, b, f;  // stored counts, -1 = as built
        int trim;
    };
    auto twoBones = [] {
        SkinFixture s;
        s.AddBone("Root", Vector3(), -1);
        s.AddBone("Arm", Vector3(1, 0, 0), 0);
        s.AddVertex(1, 0, 0, 0);
        s.AddVertex(1, 1, 0, 0);
        s.AddVertex(0, 0, 1, 0);
        s.AddTriangle(0, 1, 2, 0, 0, 1, 0, 0, 1);
        return s;
    };
    std::vector<Case> cases;
    cases.push_back({"as built", twoBones(), -1, -1, -1, 0});  // the control: must load
    cases.push_back({"negative vertex count", twoBones(), -1, -1, -1, 0});
    // -5 and not -1, because -1 asks for the real count.
    cases.back().v = -5;
    cases.push_back({"no bones", twoBones(), -1, 0, -1, 0});
    cases.push_back({"negative faces", twoBones(), -1, -1, -2, 0});
    cases.push_back({"too many faces for the length", twoBones(), -1, -1, 2, 0});
    // The largest 32-bit count: the parser has to refuse it from the file's length, not try to
    // read that many.
    cases.push_back({"huge vertex count", twoBones(), 0x7FFFFFFF, -1, -1, 0});
    cases.push_back({"one byte short", twoBones(), -1, -1, -1, 1});
    {
        Case c{"corner past the vertices", twoBones(), -1, -1, -1, 0};
        c.mesh.corners[2] = 3;
        cases.push_back(c);
    }
    {
        Case c{"negative corner", twoBones(), -1, -1, -1, 0};
        c.mesh.corners[0] = -1;
        cases.push_back(c);
    }
    {
        Case c{"weighted influence on a missing bone", twoBones(), -1, -1, -1, 0};
        // Weight 0.5 on bone 9 of a two-bone skeleton; the weight is what makes the bone number
        // matter.
        c.mesh.vertices[0][1] = {0.5f, 9, 0, 0, 0};
        cases.push_back(c);
    }
    {
        Case c{"six children", twoBones(), -1, -1, -1, 0};
        c.mesh.bones[0].childCount = 6;
        cases.push_back(c);
    }
    {
        Case c{"negative child count", twoBones(), -1, -1, -1, 0};
        c.mesh.bones[1].childCount = -1;
        cases.push_back(c);
    }
    {
        Case c{"child out of range", twoBones(), -1, -1, -1, 0};
        c.mesh.bones[0].children[0] = 2;
        cases.push_back(c);
    }
    {
        Case c{"root as a child", twoBones(), -1, -1, -1, 0};
        c.mesh.bones[1].childCount = 1;
        c.mesh.bones[1].children[0] = 0;
        cases.push_back(c);
    }
    {
        Case c{"bone without a parent", twoBones(), -1, -1, -1, 0};
        // The root no longer lists Arm, so bone 1 is reached from nowhere.
        c.mesh.bones[0].childCount = 0;
        cases.push_back(c);
    }
    {
        Case c{"bone with two parents", twoBones(), -1, -1, -1, 0};
        c.mesh.AddBone("Hand", Vector3(), 1);
        // AddBone already made Hand a child of Arm; listing it under the root as well gives it a
        // second parent.
        c.mesh.bones[0].children[c.mesh.bones[0].childCount++] = 2;
        cases.push_back(c);
    }
    {
        // Bones 2 and 3 are each other's only parent: one parent each, but a cycle.
        Case c{"cycle away from the root", twoBones(), -1, -1, -1, 0};
        c.mesh.AddBone("A", Vector3(), -1);
        c.mesh.AddBone("B", Vector3(), 2);
        // Counting parents alone would accept this, so the parser must also find that bones 2 and
        // 3 cannot be reached from the root.
        c.mesh.bones[3].childCount = 1;
        c.mesh.bones[3].children[0] = 2;
        cases.push_back(c);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Bytes image = c.mesh.Image(c.v, c.b, c.f);
        image.resize(image.size() - size_t(c.trim));
        SkinMesh m;
        // Only the first case, the control, may load. If it failed, the refusals after it would
        // prove nothing.
        EXPECT_EQ(ParseSkinMesh(&m, image.data(), image.size()), i == 0) << c.what;
        if (i > 0) {
            // A refused mesh must keep no vertex array; Free is still called on it below.
            EXPECT_EQ(m.skinVertices, nullptr) << c.what;
        }
        m.Free();
    }
}

TEST_F(SkinMeshTest, ZeroWeightInfluenceMayNameAnyBone) {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    s.AddVertex(0, 0, 0, 0);
    // Bone 12345 does not exist, but skinning skips influences of weight 0 and never looks it up.
    s.vertices[0][2] = {0.0f, 12345, 0, 0, 0};
    SkinMesh m;
    Bytes image = s.Image();
    EXPECT_TRUE(ParseSkinMesh(&m, image.data(), image.size()));
    m.Free();
}

TEST_F(SkinMeshTest, CacheSharesMeshesAndMakesTheIndexBuffer) {
    AddFile("body.skn", Seam().Image());
    SkinMesh* m = skinMeshCache.GetOrLoad("body.skn");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->indexBuffer, nullptr);
    EXPECT_EQ(skinMeshCache.GetOrLoad("body.skn"), m);
    // The file's bytes are no longer cached once the mesh has been built from them.
    EXPECT_EQ(fileCache.Find("body.skn"), nullptr);
    // The second request made no further buffer, and clearing the cache releases this one.
    EXPECT_EQ(d3d8Counters.liveIndexBuffers, 1);
    skinMeshCache.Clear();
    EXPECT_EQ(d3d8Counters.liveIndexBuffers, 0);
}

TEST_F(SkinMeshTest, CacheHoldsAtMost511AndTheNextIsALoadingError) {
    char name[32];
    for (int i = 0; i < SkinMeshCache::kMaxEntries; ++i) {
        std::snprintf(name, sizeof name, "s%d.skn", i);
        // Entries are added by name alone, which fills the cache without building any files.
        ASSERT_NE(skinMeshCache.AddEntry(name), nullptr);
    }
    EXPECT_EQ(skinMeshCache.AddEntry("last.skn"), nullptr);
    // The file itself is valid, so the failure can only come from the full cache. EXPECT_EXIT runs
    // the call in a child process, so the exit does not end the test run.
    AddFile("last.skn", Seam().Image());
    EXPECT_EXIT(skinMeshCache.GetOrLoad("last.skn"), testing::ExitedWithCode(1), "Can't load last.skn");
}

TEST_F(SkinMeshTest, MalformedFileIsALoadingError) {
    // The header claims 9 faces while the data holds two, so the length does not match.
    AddFile("bad.skn", Seam().Image(-1, -1, 9));
    EXPECT_EXIT(skinMeshCache.GetOrLoad("bad.skn"), testing::ExitedWithCode(1), "Can't load bad.skn");
}

}  // namespace
