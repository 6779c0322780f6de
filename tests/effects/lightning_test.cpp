// Lightning bolts and beam requests on the null backend: point counts and offsets, the
// caps of both lists, which beams are in view, the draws of a bolt and the game-stream
// draws a bolt takes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "tests/render/render_fixture.h"
#include "world/effects/lightning.h"

namespace {

// Runs on the null device and resets the globals these tests share: the bolt list, the beam
// request list, the random state and viewFrustum. Both lists are emptied before and after each
// test, because MakeBolt and AddBeamRequest append to them and the tests index from 0.
class LightningTest : public NullDeviceTest {
 protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        lightningBoltCount = 0;
        ClearBeamRequests();
        // The jitter is drawn from the game's random stream, so a fixed state makes every run
        // produce the same points.
        SetRandomState(0);
    }
    void TearDown() override {
        lightningBoltCount = 0;
        ClearBeamRequests();
        // ViewBox writes into the global frustum, so a default one is put back for whatever runs
        // next.
        viewFrustum = Frustum();
        NullDeviceTest::TearDown();
    }
    // A box-shaped view: x in [x0, x1], y and z in [-100, 100].
    static void ViewBox(float x0, float x1) {
        // Each row is (a, b, c, d), and a point is inside while a*x + b*y + c*z + d is not
        // negative. With ViewBox(100, 130), x = 120 gives 10 on the first plane and 20 on the
        // second, while x = 95 gives -5 on the second and is outside.
        const float planes[6][4] = {{-1, 0, 0, x1}, {1, 0, 0, -x0}, {0, -1, 0, 100},
                                    {0, 1, 0, 100}, {0, 0, -1, 100}, {0, 0, 1, 100}};
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 4; ++k) viewFrustum.planes[i][k] = planes[i][k];
    }
};

// A bolt has one point per whole step plus one, capped at 99. With a step of 5, a length of 300
// gives 60 + 1 = 61 points, 486 gives 97 + 1 = 98, and 1000 would give 201 but stops at 99.
TEST_F(LightningTest, PointCountFollowsLengthAndStep) {
    struct Case {
        float length;
        int points;  // -1: no bolt at all
    };
    // 485 comes out just short of 97 steps: the table square root of 235225 is 484.999.
    const Case cases[] = {{300, 61}, {486, 98}, {485, 97}, {490, 99}, {1000, 99}, {2.5f, 1}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        lightningBoltCount = 0;
        const Vector3 from(10, -20, 8.5f);
        const Vector3 to = from + Vector3(c.length, 0, 0);
        MakeBolt(from, to, kBeamBoltStep, kBeamBoltJaggedWidth, kBeamBoltCoreWidth, kBeamBoltJitter,
                 BoltJaggedColour(), Color(1, 2, 3, 4));
        if (c.points < 0) {
            EXPECT_EQ(lightningBoltCount, 0);
            // A zero-length bolt takes no slot, so lightningBolts[0] would still hold the bolt of
            // an earlier case.
            continue;
        }
        ASSERT_EQ(lightningBoltCount, 1);
        const LightningBolt& bolt = lightningBolts[0];
        EXPECT_EQ(bolt.pointCount, c.points);
        // The last point is the exact end, whatever the step leaves over: for 486 the point before
        // it lies at 480. A bolt shorter than one step has this point alone.
        EXPECT_EQ(bolt.points[bolt.pointCount - 1].x, to.x);
        EXPECT_EQ(bolt.coreColour.value, Color(1, 2, 3, 4).value);
        if (c.points == 99) {
            // From 99 points on the step is the length over 99.
            const float step = (to - from).Length() / 99.0f;
            // For a length of 1000 the step is 10.1, so point 50 lies about 505 from the start.
            EXPECT_NEAR(bolt.points[50].x - from.x, 50 * step, 0.21f);
        }
    }
}

TEST_F(LightningTest, InnerPointsStayWithinJitterOfTheLine) {
    const Vector3 from(-40, 30, 8.5f), to(60, -20, 8.5f);
    Vector3 d = to - from;
    const float len = d.Length();
    d.Normalize();
    const float jitters[] = {kBeamBoltJitter, kMonsterBoltJitter, kExitBoltJitter};
    for (float jitter : jitters) {
        SCOPED_TRACE(jitter);
        lightningBoltCount = 0;
        // The line is about 111.8 long, so steps of 1 would need 112 points. The cap makes it 99,
        // which is why the straight positions below use len / 99.
        MakeBolt(from, to, 1.0f, 0.2f, 1.8f, jitter, BoltJaggedColour(), MonsterBoltColour());
        const LightningBolt& bolt = lightningBolts[0];
        ASSERT_EQ(bolt.pointCount, 99);
        EXPECT_EQ(bolt.points[0].x, from.x);
        EXPECT_EQ(bolt.points[0].y, from.y);
        float largest = 0;
        for (int i = 1; i < bolt.pointCount - 1; ++i) {
            const Vector3 straight = from + d * (len / 99.0f) * float(i);
            const float off = (bolt.points[i] - straight).Length();
            largest = std::fmax(largest, off);
            // The offset lies across the bolt: nothing along it.
            EXPECT_NEAR(Vec3Dot(bolt.points[i] - straight, d), 0.0f, 1e-3f);
        }
        // The two offsets across the bolt are (s + c) * k and (c - s) * k. Their squares add up to
        // 2 * k * k, so the distance is at most 1.4142 times the jitter, for example 0.283 for
        // 0.2.
        EXPECT_LE(largest, 1.42f * jitter);
        EXPECT_GT(largest, 0.3f * jitter);  // the points do move
    }
}

TEST_F(LightningTest, BoltDrawsTwoGameStreamNumbersPerInnerPointAngleFirst) {
    SetRandomState(1234);
    const Vector3 from(0, 0, 0), to(0, 20, 0);  // side = (20, 0, 0) before normalising
    MakeBolt(from, to, 5.0f, 0.3f, 1.9f, 0.2f, BoltJaggedColour(), Color(0, 0, 255, 150));
    // The state after the bolt is kept, then the stream is rewound so the loop can repeat the same
    // draws by hand.
    const int after = GetRandomState();
    SetRandomState(1234);
    const LightningBolt& bolt = lightningBolts[0];
    ASSERT_EQ(bolt.pointCount, 5);
    // A length of 20 in steps of 5 gives points 0 to 4. Only points 1 to 3 are moved; the two ends
    // take no numbers.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // The angle has to be drawn before the factor. Swapping these two lines would give each
        // the other's number, and the points would no longer match.
        const float a = RandomSigned(180.0f);
        const float k = RandomSigned(0.2f);
        const float s = SinDeg(a), c = CosDeg(a);
        EXPECT_FLOAT_EQ(bolt.points[i].x, (s + c) * k);
        EXPECT_FLOAT_EQ(bolt.points[i].y, 5.0f * float(i));
        EXPECT_FLOAT_EQ(bolt.points[i].z, (c - s) * k);
    }
    // Equal states show that the bolt took these six numbers and no more, so whatever draws from
    // the stream next is unaffected by hidden extra draws.
    EXPECT_EQ(GetRandomState(), after);
}

TEST_F(LightningTest, ListsDropWhatIsBeyondTheirCaps) {
    // The z of each end carries its index. Slot 62 still ending at z = 62 shows that the 64th bolt
    // was dropped and did not overwrite the last one.
    for (int i = 0; i < 64; ++i) MakeMonsterBolt(Vector3(0, 0, 0), Vector3(10, 0, float(i)));
    EXPECT_EQ(lightningBoltCount, 63);
    EXPECT_EQ(lightningBolts[62].points[lightningBolts[62].pointCount - 1].z, 62.0f);
    for (int i = 0; i < 33; ++i) AddBeamRequest(Vector3(float(i), 0, 0), Vector3(0, 0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(beamRequestCount, 32);
    EXPECT_EQ(beamRequests[31].from.x, 31.0f);
    ClearBeamRequests();
    EXPECT_EQ(beamRequestCount, 0);
}

// Beams are tested at points 40 apart, not as a whole line. From 55 the tests fall at 95 and 135,
// either side of the 30-wide view, so that beam is missed although it crosses it. From 0 the third
// step lands on 120 and is seen.
TEST_F(LightningTest, OnlyBeamsWithAPointInViewBecomeBolts) {
    ViewBox(100, 130);
    struct Case {
        const char* what;
        float from, to;
        bool bolt;
    };
    const Case cases[] = {
        {"wholly before the view", -300, 50, false},
        {"seen only mid-way, at s = 120", 0, 300, true},
        {"crossing the view between two tests (95, 135)", 55, 255, false},
        {"only its end in view", -200, 120, true},
        {"a zero-length beam in view", 120, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBeamRequests();
        lightningBoltCount = 0;
        AddBeamRequest(Vector3(c.from, 0, 8.5f), Vector3(c.to, 0, 8.5f), Color(0, 80, 255, 150));
        BuildBeamBolts();
        EXPECT_EQ(lightningBoltCount, c.bolt ? 1 : 0);
        if (c.bolt) {
            EXPECT_EQ(lightningBolts[0].jaggedWidth, kBeamBoltJaggedWidth);
            EXPECT_EQ(lightningBolts[0].coreWidth, kBeamBoltCoreWidth);
            EXPECT_EQ(lightningBolts[0].coreColour.value, Color(0, 80, 255, 150).value);
        }
    }
}

TEST_F(LightningTest, DrawingABoltDrawsEachSegmentThenTheCoreAndEmptiesTheList) {
    MakeBolt(Vector3(0, 0, 0), Vector3(300, 0, 0), 5, 0.3f, 1.9f, 0.2f, BoltJaggedColour(), Color(0, 0, 255, 150));
    MakeBolt(Vector3(0, 0, 0), Vector3(2.5f, 0, 0), 5, 0.3f, 1.9f, 0.2f, BoltJaggedColour(), Color(0, 0, 255, 150));
    ASSERT_EQ(lightningBoltCount, 2);
    // Reset after the bolts are made, so the count covers only what DrawLightningBolts draws.
    ResetD3D8Counters();
    DrawLightningBolts();
    // 60 jagged segments and the core band of the first; the single-point bolt draws nothing.
    EXPECT_EQ(d3d8Counters.drawCalls, 61);
    EXPECT_EQ(lightningBoltCount, 0);
}

}  // namespace
