// Test doubles of the calls the shell makes into input and sound, with counters.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/app/game_state.h"

extern std::atomic<int> pollInputCalls;
extern int pauseSoundCalls;
extern int resumeSoundCalls;

// A mode that records which of its operations ran, in order, as short names.
class RecordingState : public GameState {
public:
    explicit RecordingState(const char* name) : name_(name) {}
    void Enter() override { Log("Enter"); }
    void Leave() override { Log("Leave"); }
    void Update() override { ++updates; }
    void Tick() override;
    void Render() override { ++renders; }
    void OnKeyDown(int key) override {
        ++keys;
        lastKey = key;
    }
    void OnLButtonDown() override { Log("LDown"); }
    void OnLButtonUp() override { Log("LUp"); }
    void OnRButtonDown() override { Log("RDown"); }
    void OnRButtonUp() override { Log("RUp"); }
    void OnMButtonDown() override { Log("MDown"); }
    void OnMouseMove() override { Log("Move"); }

    void Log(const char* what);
    void Clear();

    const char* name_;
    char log[512] = "";
    int updates = 0, renders = 0, keys = 0, lastKey = 0;
    int ticks = 0;
    float fractionDuringTick = -1;
    int drawsDuringTick[2] = {-1, -1};
};

// Manual clock for timeGetTime.
void SetFakeTime(std::uint32_t ms);
void UseFakeClock(bool on);
