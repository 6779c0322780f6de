// The character's per-frame skinning and normals against the plain computation, on every
// character of the built Data folder in three poses and on small meshes with the awkward
// cases (unused influences, unused vertices, degenerate and repeated corners).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/assets/character.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/assets/plain_reference.h"
#include "tests/support/built_data.h"

namespace {

// The largest coordinate difference between two arrays of vectors.
float MaxDifference(const Vector3* a, const std::vector<Vector3>& b) {
    float worst = 0.0f;
    for (size_t i = 0; i < b.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const float d = std::fabs(a[i][k] - b[i][k]);
            if (!(d <= worst)) worst = d;  // a NaN on either side counts as the worst
        }
    return worst;
}

// The character's posed positions and normals, and what its vertex buffer holds, against
// the plain computation from its posed bones.
void ExpectPlainSkin(const Character& c) {
    std::vector<Vector3> positions, normals;
    plain::SkinPositions(c, positions);
    plain::SkinNormals(*c.skinMesh, positions, normals);
    EXPECT_LE(MaxDifference(c.skinnedPositions, positions), 1e-5f) << "positions";
    EXPECT_LE(MaxDifference(c.skinnedNormals, normals), 1e-5f) << "normals";
    BYTE* data = nullptr;
    ASSERT_EQ(c.vertexBuffer->Lock(0, 0, &data, 0), D3D_OK);
    const LitTexVertex* v = reinterpret_cast<const LitTexVertex*>(data);
    std::vector<Vector3> bufferPositions, bufferNormals, expectedPositions, expectedNormals;
    for (int r = 0; r < c.renderVertexCount; ++r) {
        bufferPositions.push_back(v[r].position);
        bufferNormals.push_back(v[r].normal);
        expectedPositions.push_back(positions[size_t(c.renderToSkin[r])]);
        expectedNormals.push_back(normals[size_t(c.renderToSkin[r])]);
    }
    c.vertexBuffer->Unlock();
    EXPECT_LE(MaxDifference(bufferPositions.data(), expectedPositions), 1e-5f) << "buffer positions";
    EXPECT_LE(MaxDifference(bufferNormals.data(), expectedNormals), 1e-5f) << "buffer normals";
}

// The built Data folder through the file cache, every character in it.
class SkinningData : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("characters.dat", D3D8Backend::Null); }
    static void TearDownTestSuite() { data.Close(); }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no Data folder at " << data.dataDir << " (build the data target first)";
        OpenFrustum();
        tickFraction = 0.0f;
    }

    static std::vector<std::string> NamesEndingIn(const char* ending) {
        std::vector<std::string> out;
        for (int i = 0; i < fileCache.count; ++i) {
            const std::string name = fileCache.entries[i]->name;
            if (name.size() > std::strlen(ending) && name.compare(name.size() - std::strlen(ending), std::string::npos,
                                                                  ending) == 0)
                out.push_back(name);
        }
        return out;
    }

    static inline test_support::BuiltData data;
};

// Three poses each: part-way into one of its animations; fading into another with the
// head and eyes turned by their adjustments; and a third animation at another speed with
// an adjusted extra bone.
TEST_F(SkinningData, EveryCharacterSkinsAsThePlainComputationInThreePoses) {
    const std::vector<std::string> characters = NamesEndingIn(".CHR");
    ASSERT_FALSE(characters.empty());
    std::vector<Animation*> animations;
    for (const std::string& name : NamesEndingIn(".ANM")) animations.push_back(animationLibrary.Load(name.c_str()));
    for (const std::string& name : characters) {
        SCOPED_TRACE(name);
        Character c;
        ASSERT_TRUE(c.Load(name.c_str()));
        c.height = 10.0f;
        std::vector<Animation*> own;
        for (Animation* a : animations)
            if (a->trackCount == c.skinMesh->boneCount) own.push_back(a);
        ASSERT_GE(own.size(), 1u) << "no animation fits the skeleton";
        Animation* first = own[0];
        Animation* second = own[own.size() / 2];
        Animation* third = own.back();

        c.animation = first;
        frameTimeMs = float(first->length) / 3.0f;
        c.Update();
        {
            SCOPED_TRACE("a third into " + std::string(first->name));
            ExpectPlainSkin(c);
        }

        for (int k = 0; k < 3; ++k) c.boneAdjust[k].RotateAxis(25.0f + 10.0f * float(k), 0.3f, 0.2f, 1.0f);
        c.BlendTo(second);
        frameTimeMs = 90.0f;
        c.Update();
        c.Update();
        {
            SCOPED_TRACE("fading into " + std::string(second->name));
            ASSERT_TRUE(c.blending);
            ExpectPlainSkin(c);
        }

        c.animation = third;
        c.blending = 0;
        c.speedFactor = 1.5f;
        c.extraBone = c.skinMesh->boneCount - 1;
        c.boneAdjust[3].SetIdentity();
        c.boneAdjust[3].RotateX(40.0f);
        frameTimeMs = 37.0f;
        c.Update();
        {
            SCOPED_TRACE("into " + std::string(third->name) + " at 1.5 times");
            ExpectPlainSkin(c);
        }
        c.Release();
    }
}

// Two bones; vertex 0 on bone 1 with a zero-weight influence naming a bone that does not
// exist, vertex 1 on all three influences, vertex 2 with no weight at all (it stays at
// the origin), vertex 3 used by no triangle (its normal stays zero); a triangle naming one
// vertex twice (no area) and the same triangle twice.
SkinFixture AwkwardMesh() {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    s.AddBone("Head", Vector3(0, 0, 2), 0);
    s.vertices.push_back({{{1.0f, 1, 1, 0, 0}, {0.0f, 7, 5, 5, 5}, {}}});
    s.vertices.push_back({{{0.25f, 0, 0, 1, 0}, {0.5f, 1, 0, 1, 1}, {0.25f, 0, -1, 0, 3}}});
    s.vertices.push_back({{{0.0f, 0, 1, 1, 1}, {0.0f, 1, 2, 2, 2}, {0.0f, 0, 3, 3, 3}}});
    s.vertices.push_back({{{1.0f, 0, 4, 0, 0}, {}, {}}});
    s.vertices.push_back({{{1.0f, 0, 0, -1, 1}, {}, {}}});
    s.AddTriangle(0, 1, 4, 0, 0, 1, 0, 0, 1);
    s.AddTriangle(0, 1, 1, 0, 0, 1, 0, 1, 0);
    s.AddTriangle(1, 2, 4, 0, 0, 1, 0, 0, 1);
    s.AddTriangle(1, 2, 4, 0, 0, 1, 0, 0, 1);
    return s;
}

class SkinningTest : public AssetTest {};

TEST_F(SkinningTest, AwkwardMeshSkinsAsThePlainComputation) {
    AddFile("awkward.skn", AwkwardMesh().Image());
    MakeTexture("skin.tga");
    AddFile("awkward.chr", ChrImage("awkward.skn", "skin.tga"));
    AnmFixture bend = AnmFixture::Still(2, 2, 40);
    bend.SetAngles(0, 1, 0.4f, 0.1f, 0.7f);
    bend.SetAngles(1, 0, -0.5f, 0.3f, 0.0f);
    AddFile("bend.anm", bend.Image());
    Character c;
    ASSERT_TRUE(c.Load("awkward.chr"));
    c.animation = animationLibrary.Load("bend.anm");
    frameTimeMs = 13.0f;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        c.Update();
        ExpectPlainSkin(c);
    }
    EXPECT_EQ(c.skinnedPositions[2].x, 0.0f);
    EXPECT_EQ(c.skinnedPositions[2].z, 0.0f);
    EXPECT_EQ(c.skinnedNormals[3].LengthSq(), 0.0f);
    c.Release();
}

// Characters of one mesh share its laid-out loops; a mesh loaded again with other contents
// (here after the cache was emptied, while a character of the old one is still loaded)
// gets loops of its own.
TEST_F(SkinningTest, EachMeshContentSkinsByItsOwnLoops) {
    MakeTexture("skin.tga");
    AddFile("body.chr", ChrImage("body.skn", "skin.tga"));
    AddFile("body.skn", AwkwardMesh().Image());
    AnmFixture bend = AnmFixture::Still(2, 2, 40);
    bend.SetAngles(1, 0, -0.5f, 0.3f, 0.2f);
    AddFile("bend.anm", bend.Image());
    Character first, second;
    ASSERT_TRUE(first.Load("body.chr"));
    ASSERT_TRUE(second.Load("body.chr"));
    for (Character* c : {&first, &second}) {
        c->animation = animationLibrary.Load("bend.anm");
        c->Update();
        ExpectPlainSkin(*c);
    }
    skinMeshCache.Clear();
    fileCache.RemoveByName("body.skn");
    SkinFixture other = AwkwardMesh();
    other.vertices[0][0] = {0.5f, 0, 2, 2, 0};
    other.vertices[0][1] = {0.5f, 1, -1, 0, 1};
    std::swap(other.corners[0], other.corners[1]);
    AddFile("body.skn", other.Image());
    Character third;
    ASSERT_TRUE(third.Load("body.chr"));
    third.animation = animationLibrary.Load("bend.anm");
    third.Update();
    ExpectPlainSkin(third);
    for (Character* c : {&first, &second, &third}) c->Release();
}

// ComputeNormals works from skinnedPositions as they stand, whoever wrote them.
TEST_F(SkinningTest, ComputeNormalsReadsThePositionsAsGiven) {
    AddFile("awkward.skn", AwkwardMesh().Image());
    MakeTexture("skin.tga");
    AddFile("awkward.chr", ChrImage("awkward.skn", "skin.tga"));
    Character c;
    ASSERT_TRUE(c.Load("awkward.chr"));
    SetRandomState(5);
    std::vector<Vector3> positions;
    for (int i = 0; i < c.skinMesh->vertexCount; ++i) {
        const float x = RandomSigned(3.0f), y = RandomSigned(3.0f), z = RandomSigned(3.0f);
        c.skinnedPositions[i] = Vector3(x, y, z);
        positions.push_back(c.skinnedPositions[i]);
    }
    c.ComputeNormals();
    std::vector<Vector3> normals;
    plain::SkinNormals(*c.skinMesh, positions, normals);
    EXPECT_LE(MaxDifference(c.skinnedNormals, normals), 1e-5f);
    c.Release();
}

}  // namespace
