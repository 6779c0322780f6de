/*
 * Checks that a mode requested with SetNextState becomes current only when ApplyStateSwitch runs,
 * which calls Leave on the old mode and Enter on the new one. Recording modes note the calls made
 * on them, and the joined notes are compared with the expected text. The current mode, the
 * requested mode and the pending flag are globals, so they are put back before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/game_state.h"
#include "tests/app/doubles.h"

namespace {

struct StateSwitch : ::testing::Test {
    RecordingState logo{"logo"}, menu{"menu"}, game{"game"};
    void SetUp() override {
        currentState = &logo;
        nextState = nullptr;
        stateChangePending = 0;
    }
    // Joins the logs in the fixed order logo, menu, game, not in order of time:
    // "logo.Leave|menu.Enter" shows that both ran, not which came first.
    std::string Log() {
        return std::string(logo.log) + (menu.log[0] ? "|" : "") + menu.log + (game.log[0] ? "|" : "") + game.log;
    }
};

TEST_F(StateSwitch, HappensOnlyAtTheSwitchAndOnlyOnce) {
    struct Case {
        const char* name;
        std::vector<GameState*> requests;
        GameState* expectCurrent;
        const char* expectLog;  // operations of logo, then menu, then game
    } cases[] = {
        {"no request", {}, &logo, ""},
        {"one request", {&menu}, &menu, "logo.Leave|menu.Enter"},
        {"two requests in one frame: the last wins", {&game, &menu}, &menu, "logo.Leave|menu.Enter"},
        {"switch to the current mode", {&logo}, &logo, "logo.Leave logo.Enter"},
    };
    for (const auto& c : cases) {
        // gtest runs SetUp once per test, so each case repeats it to make logo current again. It
        // leaves the logs alone, hence the Clear calls.
        SetUp();
        logo.Clear();
        menu.Clear();
        game.Clear();
        for (GameState* s : c.requests) GameState::SetNextState(s);
        EXPECT_EQ(currentState, &logo) << c.name << ": switched before the end of the frame";
        GameState::ApplyStateSwitch();
        EXPECT_EQ(currentState, c.expectCurrent) << c.name;
        EXPECT_EQ(Log(), c.expectLog) << c.name;
        EXPECT_EQ(stateChangePending, 0) << c.name;
        // A second service in the next frame does nothing more.
        GameState::ApplyStateSwitch();
        EXPECT_EQ(Log(), c.expectLog) << c.name;
    }
}

TEST_F(StateSwitch, RequestMayBeMadeOnAnyInstance) {
    menu.SetNextState(&game);
    EXPECT_EQ(nextState, &game);
    EXPECT_EQ(stateChangePending, 1);
}

TEST(GameStateBase, OperationsDoNothing) {
    GameState s;
    s.Enter();
    s.Leave();
    s.Update();
    s.Tick();
    s.Render();
    s.OnKeyDown(65);
    s.OnLButtonDown();
    s.OnMouseMove();
    // The base mode has no data of its own: only its table of operations.
    EXPECT_EQ(sizeof(GameState), sizeof(void*));
}

}  // namespace
