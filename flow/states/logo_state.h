// The splash after loading: the maker's logo and name fade in on black, each trailed by a
// fan of faint additive copies, with a jingle. A key, a left click or the end of 4100 ms
// opens the main menu. Made current by the content loader without Enter; never entered
// again.
//
// Threads: main thread only; the tick is suspended throughout.
#pragma once

#include "core/app/game_state.h"

struct TextureEntry;

inline constexpr float kLogoSplashEndMs = 4100.0f;

class LogoState : public GameState {
public:
    // Splash clock, jingle on the first frame, the pictures and their trails.
    void Render() override;
    // A pending key switches to the menu and opens its page "main" (the key stays).
    void Update() override;
    void OnKeyDown(int virtualKey) override { pendingKey = virtualKey; }
    void OnLButtonDown() override { pendingKey = 13; }

    // Both pictures, required (a missing one stops the program).
    static void LoadTextures();

    int pendingKey = 0;  // virtual-key code of the last key; 13 after a click or the end
};

extern LogoState logoState;

extern float logoSplashClock;        // ms; only LogoState::Render advances it
extern bool logoJinglePlayed;        // the jingle starts once, on the first frame
extern TextureEntry* logoTexture;    // "vantlogo.jpg"
extern TextureEntry* logoNameTexture;  // "vantoria.jpg"
