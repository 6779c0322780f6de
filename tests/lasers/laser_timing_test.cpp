// When a laser sounds and fires: the power-up from the use tick, a laser on from the start,
// the two blink periods, and the game-stream draws of a laser through a mirror replayed by
// hand in their order (start spark, colour, particle and spark per segment).
#include <vector>

#include "core/assets/particles.h"
#include "tests/lasers/laser_fixture.h"

namespace {

using test_effects::MapLevel;
using namespace test_lasers;

TEST_F(LaserTest, PowerUpSoundsAtFifteenAndFiresAtThirtyOneTicksFromTheUse) {
    MapLevel level(20);
    level.Put(4, 8, "L>");
    level.Load();
    LaserObject* laser = ObjectAt<LaserObject>(4, 8);
    ASSERT_NE(laser, nullptr);
    ASSERT_FALSE(laser->activated);
    EXPECT_EQ(laser->powerTime, 0.0f);
    Tick(5);
    EXPECT_EQ(beamRequestCount, 0);
    // Tick T: the hero's use switches it on before the active objects run.
    int soundTick = -1, beamTick = -1;
    // The count starts at 0 with the switch-on inside that pass, so T + 15 is the sixteenth
    // powered tick (16 x 33 = 528 ms) and T + 31 the thirty-second.
    for (int t = 0; t <= 40; ++t) {
        // Cleared before each tick so that Queued counts only the sounds this tick asked for.
        ResetSoundRequests();
        if (t == 0) laser->Activate();
        Tick();
        if (Queued(kLaserOnSample) > 0) {
            EXPECT_EQ(soundTick, -1) << "a second power-up sound at T + " << t;
            soundTick = t;
        }
        // Keeps the first tick with a beam; later ticks beam too and must not overwrite it.
        if (beamRequestCount > 0 && beamTick < 0) beamTick = t;
    }
    EXPECT_EQ(soundTick, 15);
    EXPECT_EQ(beamTick, 31);
}

TEST_F(LaserTest, LaserOnFromTheStartFiresInTheFirstTick) {
    MapLevel level = TraceMap();
    level.Load();
    const LaserObject* laser = ObjectAt<LaserObject>(4, 8);
    ASSERT_NE(laser, nullptr);
    EXPECT_TRUE(laser->activated);
    EXPECT_EQ(laser->powerTime, 1000.0f);
    Tick();
    EXPECT_EQ(beamRequestCount, 1);
    EXPECT_EQ(Queued(kLaserOnSample), 0);
    EXPECT_EQ(laser->activeTime, 33.0f);
}

TEST_F(LaserTest, BlinkingLaserIsOnAndOffInTurnsOfItsPeriod) {
    for (int digit : {1, 2}) {
        SCOPED_TRACE(digit);
        MapLevel level = TraceMap();
        // The digit goes in the cell beside the "+" and becomes the laser's blinkPeriod.
        level.Put(5, 9, char('0' + digit));
        level.Load();
        const LaserObject* laser = ObjectAt<LaserObject>(4, 8);
        ASSERT_NE(laser, nullptr);
        ASSERT_EQ(laser->blinkPeriod, digit);
        // Runs of ticks with and without a beam, from the first tick.
        std::vector<int> runs;
        // A beam is expected in the very first tick; a laser starting dark would push a run of 0
        // and fail the check below.
        bool on = true;
        int run = 0;
        // Room for eight runs, 72 ticks of 9 each for digit 1. A run is stored only when the next
        // begins, so the last, perhaps cut short, never enters the list.
        for (int t = 0; t < 4 * 18 * digit; ++t) {
            Tick();
            const bool beaming = beamRequestCount > 0;
            // In the dark ticks this also proves that the marks of the last beaming tick were
            // taken off the grid.
            EXPECT_EQ(beaming, CountBeamCells() > 0);
            if (beaming == on) {
                ++run;
                continue;
            }
            runs.push_back(run);
            on = beaming;
            run = 1;
        }
        ASSERT_GE(runs.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(runs[i], 9 * digit) << "run " << i;
    }
}

// The expected power is (powerTime + fraction x 33) / 1000, capped at 1: 500 at half a tick gives
// 516.5 / 1000, and 967 at a full tick reaches 1 exactly.
TEST_F(LaserTest, BatteryPowerFollowsTheTickFractionAndStopsAtOne) {
    LaserObject laser;
    const struct {
        float powerTime, fraction, p;
    } cases[] = {{0, 0, 0},          {150, 0, 0.15f},     {500, 0.5f, 0.5165f}, {967, 1, 1},
                 {990, 0.5f, 1},     {990, 1, 1},         {990, 4, 1},          {1023, 0.3f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.powerTime << " at " << c.fraction);
        laser.powerTime = c.powerTime;
        tickFraction = c.fraction;
        EXPECT_FLOAT_EQ(laser.BatteryPower(), c.p);
    }
    tickFraction = 0;
}

TEST_F(LaserTest, DrawsFollowTheTraceOrderTickByTick) {
    MapLevel level = TraceMap();
    level.Put(12, 8, Mirror(true));
    level.Load();
    const LaserObject* laser = ObjectAt<LaserObject>(4, 8);
    ASSERT_NE(laser, nullptr);
    gameRandomState = 4321;
    float startTimer = 0, mirrorTimer = 0, endTimer = 0;
    int sparks = 0;
    // A running timer only counts down and draws nothing. At zero or below it draws once and
    // restarts, so a timer set to 150 falls to -15 after five ticks and sparks on the sixth.
    auto spark = [&](float& timer, float base) {
        if (timer > 0) {
            timer -= 33;
            return;
        }
        timer = RandomFloat(50) + base;
        ++sparks;
    };
    const Vector3 mirrorEnd(15, -5, 8.5f), ringEnd(15, -45, 8.5f);
    for (int t = 0; t < 40; ++t) {
        SCOPED_TRACE(t);
        ResetSoundRequests();
        const int before = gameRandomState;
        Tick();
        ASSERT_EQ(beamRequestCount, 2);
        // The same draws by hand.
        PushRandomState();
        // The replay starts from the state the tick started from, between a push and a pop so that
        // the current stream is left as it was.
        SetRandomState(before);
        sparks = 0;
        spark(startTimer, 150);
        Color colours[2];
        for (int s = 0; s < 2; ++s) {
            // Green is drawn before red, in separate statements, because C++ leaves the evaluation
            // order of function arguments open.
            const int g = RandomInt(80);
            const int r = RandomInt(30);
            colours[s] = Color(r, g, 255, 150);
            if (s == 0) {
                // Called for the random draws it makes, which come between the colour and the
                // spark.
                SpawnParticle(mirrorEnd, 12);
                spark(mirrorTimer, 130);
            } else {
                SpawnParticle(ringEnd, 13);
                spark(endTimer, 150);
            }
        }
        // Read before the pop, which would replace it with the saved state.
        const int after = GetRandomState();
        PopRandomState();
        EXPECT_EQ(after, gameRandomState);
        EXPECT_EQ(beamRequests[0].colour.value, colours[0].value);
        EXPECT_EQ(beamRequests[1].colour.value, colours[1].value);
        EXPECT_EQ(Queued(kSparkSample), sparks);
        EXPECT_FLOAT_EQ(laser->startSparkTimer, startTimer);
        EXPECT_FLOAT_EQ(laser->mirrorSparkTimer, mirrorTimer);
        EXPECT_FLOAT_EQ(laser->endSparkTimer, endTimer);
    }
}

TEST_F(LaserTest, BlinkingColoursAreRedAndDrawBlueFirst) {
    MapLevel level = TraceMap();
    level.Put(5, 9, "3");
    level.Load();
    gameRandomState = 77;
    const int before = gameRandomState;
    Tick();
    ASSERT_EQ(beamRequestCount, 1);
    PushRandomState();
    SetRandomState(before);
    // The start timer is at zero in the first tick, so its draw comes before the colour's and is
    // thrown away here.
    RandomFloat(50);  // the start spark
    const int b = RandomInt(255);
    const int g = RandomInt(80);
    PopRandomState();
    EXPECT_EQ(beamRequests[0].colour.value, Color(255, g, b, 150).value);
}

}  // namespace
