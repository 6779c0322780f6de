// The gameplay mode: plays a level, a replay of it, or the demo replays.
//
// Threads: Tick and UpdateCameraInput run on the timer thread under the simulation lock;
// Render, Update and the input handlers on the main thread, also under the lock. The tick
// owns the simulation values below (level time, the end timer, the end bookkeeping, the
// shake, decoyPoint); frame code owns the camera, the wind, the lightmap centre, the
// visibility marks and the heads-up display clocks, which no tick code reads.
#pragma once

#include <cstdint>

#include "core/app/game_state.h"
#include "core/math/math.h"

struct TextureEntry;
class LevelObject;

inline constexpr int kPendingSignKey = 0xFFFF;  // pendingKey: the hero asks for the sign message
inline constexpr int kLevelEndDelayMs = 7000;   // from the end of a level to its outcome page
inline constexpr int kMaxVisibleObjects = 1024;
inline constexpr int kHudIconCount = 11;
inline constexpr float kDefaultCameraDistance = 77.5f;

class GameplayState : public GameState {
public:
    ~GameplayState();  // clears the level (the program ends)

    void Enter() override;
    void Leave() override;
    void Update() override;
    void Tick() override;
    void Render() override;
    void OnKeyDown(int virtualKey) override;
    void OnLButtonDown() override;
    void OnLButtonUp() override;
    void OnRButtonDown() override;
    void OnRButtonUp() override;
    void OnMButtonDown() override;
    void OnMouseMove() override;

    // Before every level start, replay or demo replay, ahead of LoadLevel: the session's
    // camera and menu values back to their start.
    static void ResetSession();
    // The first step of every tick: this tick's mouse, wheel and zoom keys into the camera
    // input, and the explosion shake.
    static void UpdateCameraInput();
    // Tick, just before the monsters think: decoyPoint for the hero's position and the end
    // timer (monsters chase it while the level is over).
    static void UpdateDecoyPoint();
    // The tick's last step: level time while playing; once over, the first end tick's
    // bookkeeping (recording stopped, progress of a win), then the 7000 ms wait and the
    // outcome request (the next demo replay in demo mode).
    static void AdvanceLevelEnd();

    // Frame: the follow, free and end-of-level camera; rebuilds viewMatrix.
    static void UpdateCamera();
    // Frame: the slow drift over the level behind the outcome page.
    static void DriftCamera();
    // Frame: the shadow casters and the baked decals into lightmapTexture, seen from the sun.
    static void RenderShadowMap();
    // Frame: the level objects of the grid window around cameraTarget into visibleObjects
    // (and the water tiles in view into waterVisibleTiles).
    static void CollectVisibleObjects();
    // Render of every visible object in list order (both passes).
    static void DrawVisibleObjects();
    static void DrawHud();
    static void DrawGrid();
    static void CheckCheatWords();
    // The message line shows text (at most 63 characters) for 5000 ms.
    static void ShowMessage(const char* text);

    // The virtual-key code of the last key press not yet handled by Update, 0 for none, or
    // kPendingSignKey, written by the hero's use check inside the tick.
    int pendingKey = 0;
};

extern GameplayState gameplayState;

// ---- The level being played ----
extern uint8_t levelWon;            // the hero reached the open exit; cleared by ClearLevel
extern uint8_t levelLost;           // the hero died; cleared by ClearLevel
extern float levelEndTimer;         // ms of ticks since the end; cleared by ClearLevel
extern float levelTime;             // ms of ticks played in this attempt; 0 after LoadLevel
extern uint8_t packCompleted;       // this win completed the pack; read and cleared by ToggleGameMenu
extern uint8_t progressChanged;     // levelCompleted changed; Update saves the settings
extern uint8_t gameMenuShown;       // the in-game or outcome menu page is open
extern uint8_t gamePaused;          // render-side pause (animation frozen)
extern uint8_t levelIntroActive;    // the level title is shown (the tick stays suspended)
extern uint8_t signMessageOpen;     // the sign's message panel is open (the game paused)
// Set by the tick when the outcome page is due (the tick thread calls no menu code);
// Update serves it while the level is still over, and clears it, as ResetSession does.
extern uint8_t outcomeMenuRequest;
// The ground point monsters chase while a level is over: the centre of the end camera's
// view, computed by the tick from the hero's position and levelEndTimer alone.
extern Vector3 decoyPoint;

// ---- Camera input, written by the tick ----
extern Vector2 cameraOrbit;        // orbit speeds, degrees: x about world z, y about the camera's right axis
extern Vector3 cameraPan;          // free-camera movement
extern float cameraZoomSpeed;      // zoom velocity, integrated into cameraZoom
extern float shakeTimer;           // ms of the current shake, 0 when none
extern Vector3 cameraShake;        // offset added to the view

// ---- Camera, frame-owned ----
extern Vector3 cameraTarget;       // the ground point the camera follows; LoadLevel puts it on the hero
extern float cameraDistance;       // 77.5 after ResetSession and at start
extern float cameraZoom;           // 0..1
extern uint8_t freeCamera;         // the debug camera (cheat word)
extern uint8_t outroDrift;         // the drift behind the outcome page runs
extern float endCameraTimer;       // ms of frames since the end
extern Vector3 driftGoal;
extern float driftSpeed;
extern float driftClock;           // ms of frames while drifting
extern float renderClock;          // ms of frames; drives the wind
extern Vector3 windVector;         // the frame's wind (plants, sparkles)

// ---- Shadows, frame-owned ----
extern Vector3 shadowCenter;       // ground centre of the lightmap, moved in steps over 10 units
extern Vector3 cameraFocusPoint;   // ground point at the centre of the view
extern TextureEntry* lightmapTexture;  // "lightmap" render target, made by the start-up loader; may be null
extern TextureEntry* whiteTexture;     // "white.jpg", loaded at start-up

// ---- Visible set, rebuilt every frame ----
extern LevelObject* visibleObjects[kMaxVisibleObjects];
extern int visibleObjectCount;
// The frame's transient marks of the visibility pass, [column x][line y]; never the grid's.
extern uint8_t visitedCells[128][128];

// ---- Heads-up display ----
extern float hudClock;                 // ms of frames while the display is drawn; drives pulses
extern int lastMonsterCounts[4];       // monsterAliveCounts shown in the previous frame
extern float monsterWobble[4];         // ms; 500 when a kind's count changes
extern TextureEntry* hudIcons[kHudIconCount];  // filled by the start-up loader
extern float signPanelTimer;           // 0..750 ms slide of the sign message panel
extern float introTime;                // ms the level title has been shown
extern char messageText[64];
extern int messageTimer;               // ms left of the message line
extern char cheatBuffer[16];           // the latest 15 letters typed, zero-terminated
extern int cheatLength;
extern uint8_t showGrid;               // the debug grid (cheat word)
