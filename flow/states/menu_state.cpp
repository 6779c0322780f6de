// The menu mode's operations and the scene's page switches. The scene's loading lives in
// menu_scene.cpp, its drawing in menu_render.cpp.
#include "flow/states/menu_state.h"

#include <cstring>

#include "core/app/app.h"
#include "core/app/menu_calls.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/sound/sound.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"

// Puts the menu scene on a page and passes the menu mode's input on. SetPage poses the hero or
// picks the monster or bonus item to show, and for those showcases restarts pageFlashTimer, which
// IsFlashIdle reads. The page state lives in the globals below, and SetPage uses the animations
// that LoadScene stores there, so the scene has to be loaded first. Enter and Leave bracket the
// mode: one suspends the tick, the other lets it run.
MenuState menuState;

int menuScenePage = 0;
LevelObject* menuObjects[kMaxMenuObjects] = {};
int menuObjectCount = 0;
Light menuLight;
Vector3 menuSunDirection;
int menuLevelSize = 0;
Character menuHero;
Animation* menuHeroSynthAnim = nullptr;
Animation* menuHeroHistoryAnim = nullptr;
Vector3 historySpot(-25.0f, 30.0f, 0.0f);
Vector3 showcaseSpot(22.0f, 55.0f, 0.0f);
Character menuMonsters[kMenuMonsterCount];
Animation* menuMonsterAnims[kMenuMonsterCount][kMenuMonsterAnimSlots] = {};
int menuMonsterIndex = 0;
int menuMonsterAnimSlot = 0;
int menuMonsterCountdown = 0;
PickupObject menuBonusItems[kMenuBonusCount];
int menuBonusIndex = 0;
CgoObject* menuSynth = nullptr;
TextureEntry* menuLogoTexture = nullptr;
float pageFlashTimer = 0.0f;
float menuCameraClock = 0.0f;
int menuCameraPhase = 0;
int menuParticleMs = 0;
float menuRenderClock = 0.0f;
float menuEyeAngleZ = 0.0f, menuEyeAngleY = 0.0f;
float menuEyeTargetZ = 0.0f, menuEyeTargetY = 0.0f;
float menuEyeLagZ = 1.0f, menuEyeLagY = 1.0f;
float menuEyeTimer = 0.0f;

namespace {

constexpr float kPageFlashMs = 800.0f;

// The burst that sends off the monster shown until now: its height and particle type.
struct MonsterBurst {
    float height;
    int particleType;
};
// Indexed by menuMonsterIndex, so the rows keep the order of kMenuMonsterRows.
constexpr MonsterBurst kMonsterBursts[kMenuMonsterCount] = {{8, 5}, {14, 6}, {17, 7}, {17, 7}};

// The clock goes back to 0 together with the animation, so the time reached in the old one is not
// carried into the new one.
void PlaceHero(Animation* animation, const Vector3& position, float heading) {
    menuHero.animation = animation;
    menuHero.clock = 0.0f;
    menuHero.position = position;
    menuHero.heading = heading;
}

}  // namespace

// A bytewise copy: Light has to stay trivially copyable, and the two must not overlap.
void CopyLight(Light* destination, const Light* source) { std::memcpy(destination, source, sizeof(Light)); }

void MenuState::SetPage(int page) {
    // Tests the page being left, so it has to come before menuScenePage is overwritten. Other
    // switches to the main page leave the hero as he is.
    if (menuScenePage == kScenePageHistory && page == kScenePageMain)
        PlaceHero(menuHeroSynthAnim, Vector3(), 120.0f);
    menuScenePage = page;
    if (page == kScenePageHistory) {
        PlaceHero(menuHeroHistoryAnim, historySpot, 90.0f);
    } else if (page >= kScenePageFirstMonster && page <= kScenePageLastMonster) {
        // Still the old index: the burst belongs to the last monster shown, even when a bonus page
        // came between. Going from page 3 to page 4 uses row 1, {14, 6}, and only then does the
        // index become 4 - 2 = 2.
        const MonsterBurst& burst = kMonsterBursts[menuMonsterIndex];
        for (int i = 0; i < 50; ++i) {
            // Drawn z, y, x: the order the stream must be read in.
            float z = RandomFloat(burst.height);
            float y = RandomSigned(3.0f);
            float x = RandomSigned(3.0f);
            // The named locals fix the draw order; draws written as constructor arguments could be
            // evaluated in any order.
            SpawnParticle(showcaseSpot + Vector3(x, y, z), burst.particleType);
        }
        menuMonsterIndex = page - kScenePageFirstMonster;
        pageFlashTimer = kPageFlashMs;
        Animation* shown = menuMonsterAnims[menuMonsterIndex][menuMonsterAnimSlot];
        // The slot carries over from the previous monster; a null animation gives a countdown of
        // 0.
        menuMonsterCountdown = shown ? shown->length : 0;
    } else if (page >= kScenePageFirstBonus && page <= kScenePageLastBonus) {
        pageFlashTimer = kPageFlashMs;
        menuBonusIndex = page - kScenePageFirstBonus;
        for (int i = 0; i < 20; ++i) SpawnParticle(showcaseSpot, 11);
    }
}

// The exact comparison needs the countdown to end on 0 itself: a timer left slightly below 0 would
// never count as idle.
bool MenuState::IsFlashIdle() { return pageFlashTimer == 0.0f; }

void MenuState::Enter() {
    tickSuspended = 1;
    PlayMusicPart(3);
    ResetEffects();
    DiscardManagedResources();
    DisableDeviceLight(1);
    // The last level's grid and heat stay behind when its mode is left: the menu's plants
    // would lean from its marks and scorch from its blasts.
    ClearLevelGrid();
    ResetExplosions();
}

void MenuState::Leave() {
    currentMenuPage = nullptr;
    ResetEffects();
    DiscardManagedResources();
    tickSuspended = 0;
}

// OnKeyDown only stores the key, so of several presses between two updates just the last one
// reaches the menu.
void MenuState::Update() {
    MenuOnKeyDown(pendingKey);
    pendingKey = 0;
}

void MenuState::OnLButtonDown() { MenuOnLButtonDown(); }
void MenuState::OnLButtonUp() { MenuOnLButtonUp(); }
void MenuState::OnMouseMove() { MenuOnMouseMove(); }

// After ReleaseScene the object count is already 0, so nothing is deleted twice.
MenuState::~MenuState() { FreeSceneObjects(); }

