// What the creature and hero suites share: the built Data opened on the null backend with
// the hero loaded from "pups.chr", and each test starting on a fresh 16 x 16 painted level.
// Without the Data (the sanitizer builds make none) the suites still run on the null
// device, the hero with animations made in memory and no model; tests that need the model
// skip then.
#pragma once

#include <gtest/gtest.h>

#include "tests/creatures/test_world.h"
#include "tests/support/built_data.h"

namespace creature_test {

class CreatureTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The hero standing at corner (x, y), facing f, marked.
    static void PlaceHero(int x, int y, int f = 2);
    // One tick: the word, Hero::Think, ThinkAllMonsters, levelTime.
    static void Tick(uint16_t word);
    static void Ticks(int n, uint16_t word) {
        for (int i = 0; i < n; ++i) Tick(word);
    }
    // One rendered frame of frameMs under the simulation lock, as the gameplay render runs
    // it: updates of the hero, the monsters and the effects, both passes, the life bars.
    static void Frame(float frameMs, float tickFractionNow);

    // The hero's model and the built Data are there.
    static bool WithModels() { return data.ready; }

    static inline test_support::BuiltData data;
    static inline bool nullDeviceOnly = false;
};

}  // namespace creature_test
