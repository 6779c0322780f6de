/*
 * Holds the current mode and the pending switch. SetNextState only records the target, and
 * ApplyStateSwitch carries it out later, so a second request made before then replaces the first.
 */
#include "core/app/game_state.h"

GameState baseState;
GameState* currentState = &baseState;
GameState* nextState = nullptr;
uint8_t stateChangePending = 0;
uint8_t restartLevelRequest = 0;
uint8_t replayRequest = 0;
uint8_t exitRequest = 0;
uint8_t nextDemoRequest = 0;
uint8_t demoRequest = 0;
uint8_t demoMode = 0;

GameState* logoStateInstance = nullptr;
GameState* menuStateInstance = nullptr;
GameState* gameplayStateInstance = nullptr;

void GameState::SetNextState(GameState* state) {
    nextState = state;
    stateChangePending = 1;
}

void GameState::ApplyStateSwitch() {
    if (!stateChangePending) return;
    stateChangePending = 0;
    // A request for null is dropped and the current mode stays.
    if (!nextState) return;
    currentState->Leave();
    nextState->Enter();
    currentState = nextState;
}
