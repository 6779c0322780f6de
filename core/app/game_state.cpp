#include "core/app/game_state.h"

GameState baseState;
GameState* currentState = &baseState;
GameState* nextState = nullptr;
uint8_t stateChangePending = 0;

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
    if (!nextState) return;
    currentState->Leave();
    nextState->Enter();
    currentState = nextState;
}
