// Game modes and the state switch. Exactly one GameState is current; a switch asked
// for with SetNextState is carried out at the end of the frame (the first step of
// the request service), so no mode is left in the middle of its own operations.
#pragma once

#include <cstdint>

class GameState {
public:
    // The twelve operations, in this order; in the base class all do nothing.
    virtual void Enter() {}
    virtual void Leave() {}
    virtual void Update() {}
    virtual void Tick() {}
    virtual void Render() {}
    virtual void OnKeyDown(int virtualKey) {}
    virtual void OnLButtonDown() {}
    virtual void OnLButtonUp() {}
    virtual void OnRButtonDown() {}
    virtual void OnRButtonUp() {}
    virtual void OnMButtonDown() {}
    virtual void OnMouseMove() {}

    // nextState = state; stateChangePending = 1. Main thread only.
    static void SetNextState(GameState* state);
    // Leave of the current mode, Enter of the next, then it becomes current.
    // Does nothing unless a switch is pending. The first step of ProcessRequests.
    static void ApplyStateSwitch();

    // The shell's drawing: the overlay after every Render, the loading picture once.
    static void DrawDebugOverlay();
    static void DrawLoadingScreen();

    // The game flow's class-level operations (request service, toggles, request
    // setters, the start-up content loader and its release).
    static void ProcessRequests();
    static void ToggleGameMenu();
    static void TogglePause();
    static void RequestReplay();
    static void RequestDemo();
    static void RequestExit();
    static void RequestNextDemo();
    static int LoadGameData();
    static void ReleaseGameData();
};

extern GameState baseState;  // never current; the receiver of class-level calls
extern GameState* currentState;
extern GameState* nextState;
extern uint8_t stateChangePending;

// The request flags, served at the end of a frame by ProcessRequests (set on the main
// thread, nextDemoRequest also by the tick; both under the simulation lock).
extern uint8_t restartLevelRequest;  // load currentPack / currentLevel and play it, recording
extern uint8_t replayRequest;        // replay the recorded input of the current level
extern uint8_t exitRequest;          // end the program
extern uint8_t nextDemoRequest;      // go on to another demo replay
extern uint8_t demoRequest;          // start the demo replays
extern uint8_t demoMode;             // demo replays follow one another

// The three modes, as the shell and the overlay need to tell them apart. The game
// flow sets them when its mode objects exist; null until then.
extern GameState* logoStateInstance;
extern GameState* menuStateInstance;
extern GameState* gameplayStateInstance;
