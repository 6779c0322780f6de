// The whole game's start-up on the null backend (the built Data, the real content loader,
// menus and request service), for suites that play fixture levels through the gameplay
// mode: ticks as the timer thread runs them, frames as the main loop runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/built_data.h"

namespace gameplay_test {

class LevelPlayTest : public testing::Test {
public:
    // One tick with the keyboard holding the keys of these bindings (-1 ends the list).
    static void TickHolding(std::initializer_list<int> bindings);
    // One frame of frameMs: Render, Update and the request service, under the lock.
    static void Frame(float frameMs);

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static inline test_support::BuiltData data;
    static inline bool ready = false;
    static inline std::string configFolder;
};

}  // namespace gameplay_test
