#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "core/math/random.h"

TEST(RandomTable, IsAPermutation) {
    std::set<int> seen(randomTable, randomTable + 256);
    EXPECT_EQ(seen.size(), 256u);
}

// First draws from state 0, worked out from the table: draw k reads
// table[k] * 256 + table[3k].
TEST(RandomStreams, FirstDrawsFromStateZero) {
    const int expected[3] = {28 * 256 + 31, 172 * 256 + 90, 31 * 256 + 19};
    SetRandomState(0);
    EXPECT_EQ(RandomInt(10), 9);
    SetRandomState(0);
    for (int r : expected) EXPECT_EQ(RandomInt(65536), r);
    SetRandomState(0);
    EXPECT_FLOAT_EQ(RandomFloat(2.0f), (float(expected[0]) * 2.0f) / 65536.0f);
    EXPECT_FLOAT_EQ(RandomSigned(3.0f), (float(expected[1]) / 32768.0f) * 3.0f - 3.0f);

    // The decoration stream follows the same formulas on its own indexes.
    SetRandomState(0);
    SetDecorRandomState(0);
    EXPECT_EQ(DecorRandomInt(65536), expected[0]);
    EXPECT_FLOAT_EQ(DecorRandomSigned(1.0f), float(expected[1]) / 32768.0f - 1.0f);
    EXPECT_EQ(GetRandomState(), 0) << "decoration draws moved the game stream";

    // Byte stream: index += 23.
    SetByteRandomState(0);
    EXPECT_EQ(ByteRandom(256), 249);
    EXPECT_EQ(ByteRandom(256), 13);
    EXPECT_EQ(ByteRandom(10), 203 % 10);
}

TEST(RandomStreams, StateRoundTripsAndPeriod) {
    for (int s = 0; s < 65536; ++s) {
        SetRandomState(s);
        ASSERT_EQ(GetRandomState(), s);
    }
    SetRandomState(0x1234);
    int first = RandomInt(65536);
    for (int i = 1; i < 256; ++i) RandomInt(2);
    EXPECT_EQ(GetRandomState(), 0x1234);
    EXPECT_EQ(RandomInt(65536), first);
}

TEST(RandomStreams, RangesHold) {
    SetRandomState(77);
    for (int i = 0; i < 256; ++i) {
        float s = RandomSigned(5.0f);
        EXPECT_GE(s, -5.0f);
        EXPECT_LT(s, 5.0f);
        float f = RandomFloat(5.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 5.0f);
        int n = RandomInt(7);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 7);
    }
}

// The tick's pattern: push, continue the tick's own sequence, save it, pop. Render
// draws between ticks must not change the tick's sequence, and the render side
// finds its own state unchanged.
TEST(RandomStreams, SaveAndRestoreAroundATick) {
    auto runTicks = [](bool renderDraws) {
        int gameRandomState = 0;
        SetRandomState(500);
        std::vector<int> tickDraws;
        for (int tick = 0; tick < 5; ++tick) {
            int renderState = GetRandomState();
            PushRandomState();
            SetRandomState(gameRandomState);
            tickDraws.push_back(RandomInt(1000));
            tickDraws.push_back(RandomInt(1000));
            gameRandomState = GetRandomState();
            PopRandomState();
            EXPECT_EQ(GetRandomState(), renderState);
            if (renderDraws)
                for (int i = 0; i < tick + 3; ++i) RandomFloat(1.0f);
        }
        return tickDraws;
    };
    EXPECT_EQ(runTicks(false), runTicks(true));
}

TEST(RandomStreams, StackLimits) {
    // Drain to the bottom, then a pop at the bottom reloads entry 0.
    for (int i = 0; i < 300; ++i) PopRandomState();
    SetRandomState(11);
    PushRandomState();  // entry 0 = 11, top 1
    SetRandomState(22);
    PopRandomState();  // top 0: reload 11
    EXPECT_EQ(GetRandomState(), 11);
    SetRandomState(33);
    PopRandomState();  // already at 0: reload entry 0 again
    EXPECT_EQ(GetRandomState(), 11);

    // Fill to the top: pushes beyond 255 overwrite the top entry.
    for (int i = 0; i < 255; ++i) {
        SetRandomState(1000 + i);
        PushRandomState();
    }
    SetRandomState(4000);
    PushRandomState();
    SetRandomState(4001);
    PushRandomState();  // overwrites entry 255
    PopRandomState();   // top 254
    EXPECT_EQ(GetRandomState(), 1000 + 254);
    for (int i = 0; i < 300; ++i) PopRandomState();
}

TEST(FastSqrt, ExactPointsAndAccuracyAcrossExponents) {
    InitMathTables();
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
    EXPECT_EQ(FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(FastSqrt(0.25f), 0.5f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(16.0f), 4.0f);
    // Relative error within the 15 mantissa bits that index the table.
    for (int e = -60; e <= 60; ++e) {
        for (float m : {1.0f, 1.1f, 1.37f, 1.5f, 1.999f, 2.5f, 3.9f}) {
            float x = std::ldexp(m, e);
            float exact = std::sqrt(x);
            float got = FastSqrt(x);
            ASSERT_NEAR(got / exact, 1.0f, 1.0f / 32768.0f) << "x = " << x;
        }
    }
}
