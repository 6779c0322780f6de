// The main menu's mode and the live 3D scene behind its pages: a small level loaded once
// at start-up (water, ground, plants and their baked shadows), the hero at his synthesizer
// on the main page, the camera flight, the story pose on the history page, and showcases
// of the four monsters and nine bonus items, each switched in with a particle burst and a
// fade-in of the shown model.
//
// Threads: main thread only. The menu is current only while the tick is suspended, so the
// game-stream draws made here (page bursts, eye targets) never reach a tick; every clock
// here is render-side.
#pragma once

#include "core/app/game_state.h"
#include "core/assets/character.h"
#include "core/assets/geom_object.h"
#include "core/math/math.h"
#include "world/objects/pickup.h"

class LevelObject;
struct Animation;
struct TextureEntry;

inline constexpr int kMaxMenuObjects = 511;
inline constexpr int kMenuMonsterCount = 4;
inline constexpr int kMenuMonsterAnimSlots = 3;
inline constexpr int kMenuBonusCount = 9;

// Scene pages, chosen by the menu system.
inline constexpr int kScenePageMain = 0;
inline constexpr int kScenePageCredits = 1;
inline constexpr int kScenePageFirstMonster = 2;   // 2 to 5: vilka, sniper, dlinnyi, bugai
inline constexpr int kScenePageLastMonster = 5;
inline constexpr int kScenePageFirstBonus = 6;     // 6 to 14: the nine bonus items
inline constexpr int kScenePageLastBonus = 14;
inline constexpr int kScenePageHistory = 15;

class MenuState : public GameState {
public:
    // Releases the scene's objects (FreeSceneObjects) at exit.
    ~MenuState();

    // Suspends the tick, starts music part 3, drops effects and managed resources, turns
    // the explosion light off; clears the last level's grid and heat so the menu's plants
    // never lean or scorch from them.
    void Enter() override;
    // Closes the menu page, drops effects and managed resources, lets the tick run.
    void Leave() override;
    // The latched key (0 when none came) goes to the menu input, then is cleared.
    void Update() override;
    void Tick() override {}
    void Render() override;
    void OnKeyDown(int virtualKey) override { pendingKey = virtualKey; }
    void OnLButtonDown() override;
    void OnLButtonUp() override;
    void OnMouseMove() override;

    // Builds the scene once, at start-up (the content loader). Missing files stop the
    // program with the loading error.
    static void LoadScene();
    // Switches the scene page (0 main, 1 credits, 2-5 monsters, 6-14 bonus items,
    // 15 history); monster and bonus pages burst particles and restart the fade-in.
    static void SetPage(int page);
    // True when the fade-in of the page's model has run out (pageFlashTimer exactly 0);
    // the menu input allows the next showcase page only then.
    static bool IsFlashIdle();
    static void UpdateCamera();
    static void MoveEyes();
    static void RenderShadowMap();
    // Releases every kept object of the menu level.
    static void FreeSceneObjects();
    // The objects, the hero and the monsters, released at shutdown (ReleaseGameData), so
    // nothing is left for the static destructors after the program's main returns.
    static void ReleaseScene();

    int pendingKey = 0;  // virtual-key code of the last key, 0 = none
};

extern MenuState menuState;

void CopyLight(Light* destination, const Light* source);
// The first kMaxMenuObjects of the loaded level's objects become the menu's, the rest are
// freed at once (they would be neither drawn nor released); the level's list is left empty.
void KeepMenuLevelObjects();

// The scene, built by LoadScene and kept for the program's life.
extern int menuScenePage;                              // 0 after loading
extern LevelObject* menuObjects[kMaxMenuObjects];      // the menu level's objects
extern int menuObjectCount;                            // at most kMaxMenuObjects
extern Light menuLight;                                // copy of the menu level's sun light
extern Vector3 menuSunDirection;
extern int menuLevelSize;                              // the menu level's size in cells
extern Character menuHero;                             // "pups.chr"
extern Animation* menuHeroSynthAnim;                   // "glavnyi_sintezator.anm"
extern Animation* menuHeroHistoryAnim;                 // "history.anm"
extern Vector3 historySpot;                            // (-25, 30, 0)
extern Vector3 showcaseSpot;                           // (22, 55, 0)
extern Character menuMonsters[kMenuMonsterCount];      // vilka, sniper, dlinnyi, bugai
extern Animation* menuMonsterAnims[kMenuMonsterCount][kMenuMonsterAnimSlots];  // idle cycles
extern int menuMonsterIndex;                           // 0 to 3: the monster shown
extern int menuMonsterAnimSlot;                        // 0 to 2: its place in the idle cycle
extern int menuMonsterCountdown;                       // ms left of its current animation
extern PickupObject menuBonusItems[kMenuBonusCount];   // copies of the bonus templates, with their kinds
extern int menuBonusIndex;                             // 0 to 8: the bonus item shown
extern CgoObject* menuSynth;                           // "sintezator.cgo" (the template itself)
extern TextureEntry* menuLogoTexture;                  // "menulogo.tga"
extern float pageFlashTimer;                           // ms; 800 at a showcase page switch
extern float menuCameraClock;                          // ms of the main page's flight
extern int menuCameraPhase;                            // 0 to 5
extern int menuParticleMs;                             // frame time not yet made into particles
extern float menuRenderClock;                          // ms of the menu's wind
extern float menuEyeAngleZ, menuEyeAngleY;             // degrees
extern float menuEyeTargetZ, menuEyeTargetY;
extern float menuEyeLagZ, menuEyeLagY;                 // ms, easing divisors
extern float menuEyeTimer;                             // ms to the next eye targets
