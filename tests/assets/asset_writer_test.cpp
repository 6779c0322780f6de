/*
 * Writes asset files from known values, then reads them back with the program's parsers or
 * compares the bytes with images the test fixtures build on their own. Each test sizes its buffer
 * with the matching size function and requires the writer to return exactly that size before
 * looking at the content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/assets/asset_writer.h"
#include "core/assets/character.h"
#include "tests/assets/asset_fixtures.h"

namespace {

class AssetWriterTest : public AssetTest {};

TEST_F(AssetWriterTest, AnimationWrittenIsTheAnimationRead) {
    const Vector3 root[2] = {Vector3(1, 2, 3), Vector3(4, 5, 6)};
    const Vector3 angles[6] = {Vector3(0.1f, 0, 0), Vector3(0, 0.2f, 0), Vector3(0, 0, 0.3f),
                               Vector3(), Vector3(), Vector3(0.5f, 0.5f, 0.5f)};
    std::vector<unsigned char> file(AnimationFileSize(3, 2));
    ASSERT_EQ(WriteAnimationFile(file.data(), 3, 25, 2, root, angles), file.size());
    Animation a;
    ASSERT_TRUE(ParseAnimation(&a, file.data(), file.size()));
    EXPECT_EQ(a.trackCount, 3);
    EXPECT_EQ(a.length, 50);
    EXPECT_FLOAT_EQ(a.rootPath[1].y, 5.0f);
    // Euler angles go into the file and quaternions come out of the parser, so the expected value
    // is converted here too. Index 5 is the last of 3 tracks x 2 keys.
    Quaternion q;
    q.FromEuler(0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(a.rotations[5].w, q.w);
    a.Free();
}

TEST_F(AssetWriterTest, SkinMeshWrittenIsTheSkinMeshRead) {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    s.AddBone("Tip", Vector3(0, 0, 2), 0);
    s.AddVertex(0, 1, 0, 0);
    s.AddVertex(1, 0, 1, 0);
    s.AddVertex(1, 0, 0, 1);
    s.AddTriangle(0, 1, 2, 0, 0, 1, 0, 0, 1);
    const Bytes expected = s.Image();

    // The fixture's mesh again, in the writer's input structures. The fixture gives bones by
    // parent (-1, then 0), while Bone lists children, so Root names index 1 as its one child.
    Vector3 offsets[2] = {Vector3(), Vector3(0, 0, 2)};
    Bone bones[2];
    std::strcpy(bones[0].name, "Root");
    bones[0].childCount = 1;
    bones[0].children[0] = 1;
    std::strcpy(bones[1].name, "Tip");
    SkinVertex vertices[3];
    const int bone[3] = {0, 1, 1};
    const Vector3 at[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        vertices[i].influences[0].weight = 1.0f;
        vertices[i].influences[0].bone = bone[i];
        vertices[i].influences[0].offset = at[i];
    }
    const int32_t corners[3] = {0, 1, 2};
    const Vector2 uvs[3] = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)};
    std::vector<unsigned char> file(SkinMeshFileSize(3, 2, 1));
    ASSERT_EQ(WriteSkinMeshFile(file.data(), offsets, bones, 2, vertices, 3, corners, uvs, 1), file.size());
    EXPECT_EQ(file, expected);
    SkinMesh m;
    EXPECT_TRUE(ParseSkinMesh(&m, file.data(), file.size()));
    m.Free();
}

TEST_F(AssetWriterTest, CharacterNamesRoundTrip) {
    std::vector<unsigned char> file(CharacterFileSize("pups.jpg"));
    ASSERT_EQ(WriteCharacterFile(file.data(), "pups.skn", "pups.jpg"), file.size());
    EXPECT_EQ(file, ChrImage("pups.skn", "pups.jpg"));
    char skin[32], texture[128];
    ASSERT_TRUE(ReadChrNames(file.data(), file.size(), skin, texture, sizeof texture));
    EXPECT_STREQ(skin, "pups.skn");
    EXPECT_STREQ(texture, "pups.jpg");
    // A 32-letter name leaves no room for the terminator in a 32-byte skin field, so the writer
    // refuses it and returns 0.
    EXPECT_EQ(WriteCharacterFile(file.data(), std::string(32, 's').c_str(), "t"), 0u);
}

}  // namespace
