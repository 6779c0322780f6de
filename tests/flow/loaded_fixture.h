// The suites that need the loaded game: it is loaded once, by the first test that asks
// (so the children of the death tests, which run only their own test, never load it), on
// the null device over the built Data folder.
#pragma once

#include <gtest/gtest.h>

#include "tests/flow/flow_fixture.h"

class Loaded : public testing::Test {
protected:
    void SetUp() override {
        if (!flow_test::LoadedGame(D3D8Backend::Null)) GTEST_SKIP() << "no built Data folder";
        flow_test::SetFrameTime(0);
    }
};
