/*
 * Runs a small two-bone character through loading, posing, blending, turning, culling and drawing,
 * and compares the results with numbers worked out by hand. SetUp registers the mesh, texture and
 * animations by name and then loads the character from them; a test picks an animation and steps
 * time with Update, which reads the global frameTimeMs. Update poses the skin, fills the vertex
 * buffer and decides culling, and Render draws from that, so Update has to come first. The view
 * frustum, tick fraction and counters are globals shared with the code under test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/assets/character.h"
#include "tests/assets/asset_fixtures.h"

namespace {

// Animation angles are in radians, while heading and Matrix::RotateZ take degrees, so a quarter
// turn is written kHalfPi in a pose and 90.0f elsewhere.
constexpr float kHalfPi = 1.5707963f;

// A root bone and a child 2 units along x; vertices on either bone and one shared.
SkinFixture TwoBoneChain() {
    SkinFixture s;
    s.AddBone("Root", Vector3(), -1);
    s.AddBone("Head", Vector3(2, 0, 0), 0);
    s.AddVertex(1, 1, 0, 0);  // 0
    s.AddVertex(1, 0, 1, 0);  // 1
    s.AddVertex(0, 1, 0, 0);  // 2
    // The shared vertex has weight 0.5 on either bone and the offset (1,0,0) in both frames. The
    // weights must add up to 1, so the first influence is cut to a half before the second is
    // filled in.
    int shared = s.AddVertex(0, 1, 0, 0);
    s.vertices[size_t(shared)][0].weight = 0.5f;
    s.vertices[size_t(shared)][1] = {0.5f, 1, 1, 0, 0};
    s.AddTriangle(0, 1, 2, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // Skin vertex 2 has uv (0.25, 0.25) here but (0, 1) in the first triangle, so one render
    // vertex cannot serve both corners. This makes the render-to-skin mapping differ from a plain
    // one-to-one copy.
    s.AddTriangle(2, 1, 3, 0.25f, 0.25f, 1.0f, 0.0f, 0.75f, 0.5f);
    return s;
}

class CharacterTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        AddFile("chain.skn", TwoBoneChain().Image());
        MakeTexture("skin.tga");
        AddFile("chain.chr", ChrImage("chain.skn", "skin.tga"));
        // Still poses: root turned 90 degrees about z, the head 90 about x.
        AnmFixture pose = AnmFixture::Still(2, 1, 40);
        pose.SetAngles(0, 0, 0, 0, kHalfPi);
        pose.SetAngles(1, 0, kHalfPi, 0, 0);
        AddFile("pose.anm", pose.Image());
        // Three keys of 40 ms with the root walking along x: 0, 10, 20.
        AnmFixture walk = AnmFixture::Still(2, 3, 40);
        // The root path is a flat array of floats, three to a key, so index 3 * k is the x of key
        // k.
        for (int k = 0; k < 3; ++k) walk.root[size_t(3 * k)] = 10.0f * float(k);
        AddFile("walk.anm", walk.Image());
        AddFile("long.anm", AnmFixture::Still(2, 100, 40).Image());
        AddFile("one_track.anm", AnmFixture::Still(1, 2, 40).Image());
        // Loading comes last because the .chr only names its mesh and texture, which must be
        // registered by then. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(c.Load("chain.chr"));
    }
    // Undoes SetUp in reverse order. A test may already have released the character itself, which
    // works because a second Release does nothing.
    void TearDown() override {
        c.Release();
        AssetTest::TearDown();
    }
    // The frame time stays set after the call, so later direct calls to Update use it as well.
    void Frames(int n, float ms = 16.0f) {
        frameTimeMs = ms;
        for (int i = 0; i < n; ++i) c.Update();
    }
    Character c;
};

// An absolute tolerance is needed: sines and cosines of a float quarter turn leave tiny remainders
// where the exact answer is 0, and a comparison relative to the value would fail there.
void ExpectNear(const Vector3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
    EXPECT_NEAR(v.z, z, 1e-4) << what;
}

TEST_F(CharacterTest, LoadsEverythingTheChrNames) {
    ASSERT_NE(c.skinMesh, nullptr);
    // The mesh pointer is the cache's own entry, not a private copy.
    EXPECT_EQ(c.skinMesh, skinMeshCache.Find("chain.skn"));
    ASSERT_NE(c.texture, nullptr);
    EXPECT_STREQ(c.texture->name, "skin.tga");
    // Slots of adjustBones hold bone indices found by name at load time, or -1 where the mesh has
    // no such bone.
    EXPECT_EQ(c.adjustBones[0], -1);  // no "L Eye"
    EXPECT_EQ(c.adjustBones[2], 1);   // "Head"
    EXPECT_EQ(c.adjustBones[3], -1);
    EXPECT_EQ(c.renderVertexCount, c.skinMesh->renderVertexCount);
    EXPECT_EQ(c.FindBone("Root"), 0);
    // Bone names are matched with case, and -1 means not found.
    EXPECT_EQ(c.FindBone("root"), -1);
    EXPECT_EQ(d3d8Counters.liveVertexBuffers, 1);
    EXPECT_EQ(c.animation, nullptr);
    c.Update();  // with no animation yet: nothing posed, nothing broken
}

TEST_F(CharacterTest, PosesATwoBoneChainAsComputedByHand) {
    c.animation = animationLibrary.Load("pose.anm");
    c.Update();
    // Root: Rz(90). Head: offset (2,0,0) x Rz(90) = (0,2,0); rotation Rx(90) then Rz(90).
    ExpectNear(c.bonePositions[0], 0, 0, 0, "root");
    ExpectNear(c.bonePositions[1], 0, 2, 0, "head");
    ExpectNear(c.skinnedPositions[0], 0, 3, 0, "(1,0,0) on the head");
    ExpectNear(c.skinnedPositions[1], 0, 2, 1, "(0,1,0) on the head");
    ExpectNear(c.skinnedPositions[2], 0, 1, 0, "(1,0,0) on the root");
    // The root places this vertex at (0,1,0) and the head places it at (0,3,0); equal weights give
    // the midpoint.
    ExpectNear(c.skinnedPositions[3], 0, 2, 0, "half on each");
    // Triangle 0: (0,3,0), (0,2,1), (0,1,0): (p2-p0) x (p1-p0) points along -x.
    EXPECT_NEAR(c.skinnedNormals[0].x, -1.0f, 1e-3);
}

// The order of rotations shows in the result: applied after the head's own Rx(90), the adjustment
// would put the vertex at (-1,2,0) instead of (0,2,1).
TEST_F(CharacterTest, BoneAdjustActsFirstInTheBonesFrame) {
    c.animation = animationLibrary.Load("pose.anm");
    c.boneAdjust[2].SetIdentity();
    c.boneAdjust[2].RotateZ(90.0f);  // the "Head" slot
    c.Update();
    // (1,0,0) -> Rz(90) -> (0,1,0) -> Rx(90) -> (0,0,1) -> Rz(90) -> (0,0,1), at (0,2,0).
    ExpectNear(c.skinnedPositions[0], 0, 2, 1, "adjusted head vertex");
    ExpectNear(c.skinnedPositions[2], 0, 1, 0, "root vertex untouched");
}

TEST_F(CharacterTest, VertexBufferGetsPosedVerticesAndKeepsItsUvs) {
    c.animation = animationLibrary.Load("pose.anm");
    // Two updates, so the uvs are checked after the buffer has been filled again over an earlier
    // pose.
    Frames(2);
    BYTE* data = nullptr;
    ASSERT_EQ(c.vertexBuffer->Lock(0, 0, &data, 0), D3D_OK);
    const LitTexVertex* v = reinterpret_cast<const LitTexVertex*>(data);
    for (int r = 0; r < c.renderVertexCount; ++r) {
        // The buffer is in render-vertex order and skinnedPositions in skin-vertex order;
        // renderToSkin leads from one to the other.
        const int s = c.skinMesh->renderToSkin[r];
        ExpectNear(v[r].position, c.skinnedPositions[s].x, c.skinnedPositions[s].y, c.skinnedPositions[s].z, "pos");
        EXPECT_FLOAT_EQ(v[r].uv.x, c.skinMesh->uvs[r].x) << r;
        EXPECT_FLOAT_EQ(v[r].uv.y, c.skinMesh->uvs[r].y) << r;
    }
    c.vertexBuffer->Unlock();
}

TEST_F(CharacterTest, FadeRunsTheWorkedNumbers) {
    c.animation = animationLibrary.Load("long.anm");
    Animation* target = animationLibrary.Load("walk.anm");
    c.BlendTo(target);
    for (int frame = 1; frame <= 13; ++frame) {
        c.Update();
        // The fade lasts 200 ms, so a 16 ms frame adds 16 / 200 = 0.08.
        EXPECT_NEAR(c.blendFactor, 0.08f * float(frame), 1e-4) << frame;
        // Still set on frame 13, although the factor has passed 1 at 208 ms: the end is only acted
        // on by the following Update.
        EXPECT_TRUE(c.blending);
    }
    EXPECT_NEAR(c.blendFactor, 1.04f, 1e-4);
    c.Update();  // ends the fade: clock = 208 - 200, then this frame's 16 ms
    EXPECT_FALSE(c.blending);
    EXPECT_EQ(c.animation, target);
    EXPECT_FLOAT_EQ(c.clock, 24.0f);
}

TEST_F(CharacterTest, ClockPicksKeyAndFractionAndWrapsTheRootPath) {
    c.animation = animationLibrary.Load("walk.anm");
    // Update adds its 16 ms before choosing a key, so the pose is taken at 95 ms: 95 / 40 = 2.375,
    // which is key 2 and fraction 0.375.
    c.clock = 95.0f - 16.0f;
    c.Update();
    EXPECT_EQ(c.frameIndex, 2);
    EXPECT_NEAR(c.frameFraction, 0.375f, 1e-5);
    // Key 2 (x = 20) toward key 0 (x = 0) at 0.375.
    EXPECT_NEAR(c.worldMatrix.m41, 12.5f, 1e-4);
    // Past the end the length comes off once.
    c.clock = 110.0f;
    // 110 + 16 = 126, less the length of 120, leaves 6 ms, inside key 0.
    c.Update();
    EXPECT_NEAR(c.clock, 6.0f, 1e-4);
    EXPECT_EQ(c.frameIndex, 0);
}

// Taking the 120 ms length off 1000 ms once would leave 880, far past the last key, so a long
// stall needs more than the single subtraction. Only the ranges are checked, not the exact clock.
TEST_F(CharacterTest, StepLongerThanTheAnimationStillLandsOnAKey) {
    c.animation = animationLibrary.Load("walk.anm");
    Frames(1, 1000.0f);
    EXPECT_GE(c.clock, 0.0f);
    EXPECT_LT(c.clock, 120.0f);
    EXPECT_GE(c.frameIndex, 0);
    EXPECT_LT(c.frameIndex, 3);
}

TEST_F(CharacterTest, AnimationWithFewerTracksThanBonesLeavesTheRestUnturned) {
    c.animation = animationLibrary.Load("one_track.anm");
    c.Update();
    // With no track for bone 1 the head keeps its rest offset (2,0,0) and no rotation, and the
    // vertex one unit further along x lands at 3.
    ExpectNear(c.bonePositions[1], 2, 0, 0, "head");
    ExpectNear(c.skinnedPositions[0], 3, 0, 0, "head vertex");
}

TEST_F(CharacterTest, SpeedFactorScalesClockAndTurn) {
    c.animation = animationLibrary.Load("long.anm");
    c.speedFactor = 1.5f;
    c.Update();
    EXPECT_FLOAT_EQ(c.clock, 24.0f);
    c.heading = 0.0f;
    c.TurnTo(20.0f);
    // A turn takes 200 ms at normal speed and 200 / 1.5 = 133.3 ms here, and 20 / 133.3 = 0.15
    // degrees per ms.
    EXPECT_FLOAT_EQ(c.turnRate, 0.15f);  // 20 degrees in 133 ms
    Frames(7, 16.0f);                    // 112 ms
    EXPECT_TRUE(c.turning);
    // The eighth frame reaches 128 ms and 19.2 degrees. The 0.8 left is less than the 2.4 a frame
    // turns, so the turn ends here with the heading exactly on target.
    Frames(1, 16.0f);
    EXPECT_FALSE(c.turning);
    EXPECT_FLOAT_EQ(c.heading, 20.0f);
}

// Before a turn starts, the heading may be moved by a full 360 so that plain interpolation takes
// the shorter arc: 350 becomes -10 for a target of 10. The rate is then the difference over 200
// ms, here 20 / 200 = 0.1.
TEST_F(CharacterTest, TurnsTakeTheShortWayRound) {
    c.animation = animationLibrary.Load("long.anm");
    struct Case {
        float from, to, startsAt, rate;
    };
    const Case cases[] = {
        {350, 10, -10, 0.1f},   // across 0 upward
        {10, 350, 370, -0.1f},  // across 0 downward
        {0, 180, 0, 0.9f},      // exactly 180 apart: no unwrapping
        {180, 0, 180, -0.9f},
        {90, 45, 90, -0.225f},
    };
    for (const Case& t : cases) {
        c.heading = t.from;
        c.TurnTo(t.to);
        EXPECT_FLOAT_EQ(c.heading, t.startsAt) << t.from << " to " << t.to;
        EXPECT_NEAR(c.turnRate, t.rate, 1e-6) << t.from << " to " << t.to;
        Frames(11);  // 176 ms: not there yet
        EXPECT_TRUE(c.turning) << t.from << " to " << t.to;
        Frames(1);  // 192 ms: the last step would overshoot, so it snaps
        EXPECT_FALSE(c.turning) << t.from << " to " << t.to;
        EXPECT_FLOAT_EQ(c.heading, t.to) << t.from << " to " << t.to;
    }
    c.heading = 0.0f;
    c.FaceDirection(3);
    EXPECT_EQ(c.facing, 3);
    // Facings are eighths of a circle, so 3 x 45 = 135 degrees. The loose tolerance allows for
    // rounding in the conversion.
    EXPECT_NEAR(c.targetHeading, 135.0f, 0.05f);
    c.TurnToTimed(100.0f, 50.0f);
    // The heading is still 0, as no Update has run since it was set, so the rate is 100 degrees /
    // 50 ms.
    EXPECT_NEAR(c.turnRate, 2.0f, 1e-5);
    c.TurnToTimed(40.0f, 0.0f);  // no time: the heading is taken at once
    EXPECT_FLOAT_EQ(c.heading, 40.0f);
    EXPECT_FALSE(c.turning);
    // extraBone and slot 3 of adjustBones are the same storage: a write through one is seen
    // through the other.
    c.extraBone = 1;
    EXPECT_EQ(c.adjustBones[3], 1);
}

TEST_F(CharacterTest, WorldMatrixShiftsByRootThenTurnsThenPlaces) {
    c.animation = animationLibrary.Load("pose.anm");
    c.position = Vector3(10, 0, 0);
    c.velocity = Vector3(0, 0, 4);
    c.heading = 90.0f;
    c.rootOffset = Vector3(1, 0, 0);
    tickFraction = 0.5f;
    c.Update();
    // The drawn position runs ahead of the tick's by velocity x tickFraction: z = 4 x 0.5 = 2.
    ExpectNear(c.drawPosition, 10, 0, 2, "draw position");
    EXPECT_FLOAT_EQ(c.drawHeading, 90.0f);
    // The root offset (1,0,0) turns with the heading into (0,1,0) and the position is added last.
    // Shifting after the turn would give x = 11 and y = 0.
    ExpectNear(Vector3(0, 0, 0).TransformPoint(c.worldMatrix), 10, 1, 2, "model origin");
}

TEST_F(CharacterTest, OutsideTheViewEverythingStandsStill) {
    c.animation = animationLibrary.Load("long.anm");
    c.height = 10.0f;
    c.Update();
    c.BlendTo(animationLibrary.Load("walk.anm"));
    c.TurnTo(90.0f);
    // Saved after one visible frame and with a fade and a turn both pending, so a value that still
    // advanced while culled would show up below.
    const float clock = c.clock, heading = c.heading, elapsed = c.blendElapsed;
    viewFrustum.planes[0][3] = -1.0e6f;  // nothing is inside any more
    Frames(5);
    EXPECT_TRUE(c.culled);
    EXPECT_EQ(c.clock, clock);
    EXPECT_EQ(c.heading, heading);
    EXPECT_EQ(c.blendElapsed, elapsed);
    ResetD3D8Counters();
    c.Render();
    EXPECT_EQ(d3d8Counters.drawCalls, 0);
}

TEST_F(CharacterTest, RenderDrawsOneIndexedList) {
    c.animation = animationLibrary.Load("pose.anm");
    c.Update();
    ResetD3D8Counters();
    // triangleCount is a running total, so only its growth across Render is meaningful.
    const int before = triangleCount;
    c.Render();
    EXPECT_EQ(d3d8Counters.drawCalls, 1);
    EXPECT_EQ(d3d8Counters.primitives, 2);
    EXPECT_EQ(triangleCount - before, 2);
}

// BlendTo starts two separate measures of the same fade, one moved by Update and one by
// AdvanceFadeTick, so game logic does not depend on the frame rate.
TEST_F(CharacterTest, TickFadeFollowsTicksNotFrames) {
    c.animation = animationLibrary.Load("long.anm");
    EXPECT_FALSE(c.FadeRunningForTick());
    c.BlendTo(animationLibrary.Load("walk.anm"));
    Frames(20);  // frames end the drawn fade...
    EXPECT_FALSE(c.blending);
    EXPECT_TRUE(c.FadeRunningForTick());  // ...but the tick's view moves only by ticks
    for (int tick = 0; tick < 6; ++tick) c.AdvanceFadeTick(33.0f);
    EXPECT_TRUE(c.FadeRunningForTick());  // 198 ms
    // The seventh tick brings 7 x 33 = 231 ms, past the 200 ms fade; six gave only 198.
    c.AdvanceFadeTick(33.0f);
    EXPECT_FALSE(c.FadeRunningForTick());
}

TEST_F(CharacterTest, LoadingAgainReleasesTheEarlierBuffer) {
    // Loading over a loaded character must give up the old vertex buffer first, or the live count
    // would be 2.
    ASSERT_TRUE(c.Load("chain.chr"));
    EXPECT_EQ(d3d8Counters.liveVertexBuffers, 1);
    c.Release();
    EXPECT_EQ(d3d8Counters.liveVertexBuffers, 0);
    c.Release();  // twice is harmless
}

TEST_F(CharacterTest, MalformedChrIsALoadingError) {
    Bytes unterminated(40, 'a');
    AddFile("noend.chr", unterminated);
    Bytes longSkin = ChrImage("chain.skn", "skin.tga");
    // The skin name fills the first 32 bytes. Overwriting just those removes its terminator and
    // leaves the texture name intact.
    std::memset(longSkin.data(), 'x', 32);
    AddFile("longskin.chr", longSkin);
    // Twenty zero bytes contain a terminator but are fewer than the skin field, so it is the
    // length that fails.
    AddFile("short.chr", Bytes(20, 0));
    Character other;
    // A loading error ends the process, so EXPECT_EXIT runs the call in a child process and checks
    // the exit code and message there.
    EXPECT_EXIT(other.Load("noend.chr"), testing::ExitedWithCode(1), "Can't load noend.chr");
    EXPECT_EXIT(other.Load("longskin.chr"), testing::ExitedWithCode(1), "Can't load longskin.chr");
    EXPECT_EXIT(other.Load("short.chr"), testing::ExitedWithCode(1), "Can't load short.chr");
}

}  // namespace
